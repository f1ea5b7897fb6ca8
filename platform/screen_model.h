// What the screen model shares with its two renderers (screen_transcript.h,
// screen_terminal.h): the cells, the cursor and the window in 0-based screen
// coordinates, and the pending output for the host. Only the renderers
// include this; programs use screen.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

// 0-based, inclusive.
struct ScreenRect {
  int left;
  int top;
  int right;
  int bottom;
};

inline uint8_t cellCharacter(int row, int column) {
  return textVideoMemory()[(row * SCREEN_COLUMNS + column) * 2];
}
inline uint8_t cellAttribute(int row, int column) {
  return textVideoMemory()[(row * SCREEN_COLUMNS + column) * 2 + 1];
}
int cursorScreenRow();
int cursorScreenColumn();
ScreenRect screenWindow();

// Bytes for the host (standard output, or the test's capture), written out
// by writeHostOutput().
std::string& hostOutput();
void writeHostOutput();
