// What the screen shares with its two renderers (screen_transcript.h,
// screen_terminal.h): the one interface through which the screen tells the
// renderer in use of each change, and the cells, the cursor and the window
// it hands over with it, in 0-based screen coordinates, with the pending
// output for the host. It includes nothing of the screen, so the renderers
// sit below the screen and never in a loop with it. Programs use screen.h.
#pragma once

#include <cstdint>
#include <string>

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int TEXT_VIDEO_BYTES = SCREEN_COLUMNS * SCREEN_ROWS * 2;

// 0-based, inclusive.
struct ScreenRect {
  int left;
  int top;
  int right;
  int bottom;
};

// The cells of the screen (screen.cpp): character, attribute, 80 x 25 cells
// row by row.
const uint8_t* screenCells();
inline uint8_t cellCharacter(int row, int column) {
  return screenCells()[(row * SCREEN_COLUMNS + column) * 2];
}
inline uint8_t cellAttribute(int row, int column) {
  return screenCells()[(row * SCREEN_COLUMNS + column) * 2 + 1];
}
int cursorScreenRow();
int cursorScreenColumn();
ScreenRect screenWindow();

// Bytes for the host (standard output, or the test's capture).
// bufferHostOutput() hands them to standard output's buffer
// (output_buffer.h), which writes them when it is full or at the next
// writeHostOutput(), which writes out everything handed over so far.
std::string& hostOutput();
void bufferHostOutput();
void writeHostOutput();

// Each change of the screen, told in the order the screen makes it. A
// renderer overrides what it draws and lets the rest pass.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;

  // A new run, or this renderer newly selected.
  virtual void reset() {}
  virtual void characterWritten(int /*row*/, int /*column*/) {}
  // count characters written in one row from column on, none of them in
  // the window's last column (the cursor stays in the row).
  virtual void charactersWritten(int row, int column, int count) {
    for (int k = 0; k < count; ++k) characterWritten(row, column + k);
  }
  // Before the cursor leaves the row by a line feed or a wrap (and before
  // any scroll).
  virtual void rowLeft(int /*row*/) {}
  virtual void windowScrolled(ScreenRect /*window*/) {}
  // Before and after the window is blanked by a clear.
  virtual void windowClearing(ScreenRect /*window*/) {}
  virtual void windowCleared() {}
  // After a row was blanked from fromColumn to the window's right edge.
  virtual void lineCleared(int /*row*/, int /*fromColumn*/) {}
  // A window smaller than the whole screen was set.
  virtual void windowSet(ScreenRect /*window*/) {}
  // Direct writes into video memory: each changed row, then the whole.
  virtual void rowChangedDirectly(int /*row*/) {}
  virtual void videoMemoryChanged() {}
  virtual void bell() {}
  virtual void flush() {}
  virtual void finish() {}
};
