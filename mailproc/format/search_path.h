// DOVRECAL finds its own files (DOVRECAL.CFG, STATUS.DAT, DOVRECAL.DEL,
// DOVRECAL.LOG) the way the DOS run-time library's search-path service
// does: in the current directory first, then in each directory of PATH in
// order. On the host PATH is the host's own (directories separated by
// ":"), and names are compared without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A DOS path to the file that can be opened, or nothing. A PATH directory
// that lies under no mapped drive cannot be reached through DOS paths and
// is passed over.
std::optional<std::string> findOnPath(std::string_view fileName);
