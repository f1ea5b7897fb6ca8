/*
 * Direct system calls on descriptor 1 bypass output buffers, so buffered text must go out first.
 */
#include "platform/terminal_io.h"

#include <sys/ioctl.h>
#include <unistd.h>

void writeToTerminal(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(1, data, size);
    if (n <= 0) return;  // a hung-up terminal takes nothing more
    // A write may be partial: after 4 of 10 bytes, 6 remain.
    data += n;
    size -= static_cast<size_t>(n);
  }
}

bool terminalWindowSize(int& columns, int& rows) {
  winsize size{};
  // Zero counts as unknown; columns and rows then stay untouched.
  if (ioctl(1, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}
