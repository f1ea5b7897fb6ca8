// Standard output as a bare terminal, for the ones that draw on it without
// the screen's output (the VGA picture, the signal handler that gives the
// terminal back): a write that takes everything, and the window's size.
#pragma once

#include <cstddef>
#include <string_view>

// Writes all size bytes to standard output; a hung-up terminal that takes
// nothing more ends it. Safe in a signal handler.
void writeToTerminal(const char* data, size_t size);
inline void writeToTerminal(std::string_view text) {
  writeToTerminal(text.data(), text.size());
}
// The terminal's columns and rows; false when standard output tells none.
bool terminalWindowSize(int& columns, int& rows);
