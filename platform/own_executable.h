// Where the running program's own file lies. The programs are built before
// the prefix of an installation is known (make install PREFIX=, cmake
// --install --prefix and the Debian package all install the same
// binaries), so an installed program finds the installation's data from
// its own place rather than from a path fixed at build time.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The first of the directories named relative to the one that holds the
// running executable (/proc/self/exe) that exists, as a clean absolute
// path: "../share/talvenor/package" of PREFIX/bin is
// PREFIX/share/talvenor/package. When none exists, the first one; empty
// when the host does not say where the executable lies.
std::string directoryBesideOwnExecutable(std::initializer_list<std::string_view> relatives);
