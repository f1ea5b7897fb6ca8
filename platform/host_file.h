// Host files named by host paths, for the tools that take them so
// (talvenor-areas, talvenor-view, the program's own name): the whole of a
// file, and the last component of a path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The whole file at hostPath into bytes (emptied first); false with errno
// set when it cannot be opened or read.
bool readHostFile(const std::string& hostPath, std::basic_string<uint8_t>& bytes);

// What follows the last "/" of a host path (the whole path when there is
// none): "BULLET1.MSG" of "ANSI/BULLET1.MSG".
std::string lastPathComponent(std::string_view hostPath);
