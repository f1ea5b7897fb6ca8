// What the screen shares with its two renderers (screen_transcript.h,
// screen_terminal.h): the one interface through which the screen tells the
// renderer in use of each change, and the state it hands over with it (the
// cells, the cursor and the window, in 0-based screen coordinates). It
// declares nothing of the screen: a renderer reads the state it was handed
// and writes to the host's output (host_output.h), so the renderers sit
// below the screen and never call back into it. Programs use screen.h.
#pragma once

#include <cstdint>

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

// The screen's state as the screen keeps it and hands it to the renderer
// in use (ScreenRenderer::reset): the cells, character and attribute, 80 x
// 25 row by row; the cursor; the window. The renderer reads it as it is at
// each change it is told of.
struct ScreenState {
  const uint8_t* cells = nullptr;
  int row = 0;
  int column = 0;
  ScreenRect window{0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1};

  uint8_t character(int r, int c) const { return cells[(r * SCREEN_COLUMNS + c) * 2]; }
  uint8_t attribute(int r, int c) const { return cells[(r * SCREEN_COLUMNS + c) * 2 + 1]; }
};

// Each change of the screen, told in the order the screen makes it. A
// renderer overrides what it draws and lets the rest pass.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;

  // A new run, or this renderer newly selected: state is the screen's own,
  // read by the renderer at each later change.
  virtual void reset(const ScreenState& /*state*/) {}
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
