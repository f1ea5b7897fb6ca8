#include "platform/screen_terminal.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/host_output.h"
#include "platform/terminal_restore.h"

namespace {
// The screen's state, as the screen handed it over (reset).
const ScreenState* state = nullptr;
enum class Mode { Lines, FullScreen };

Mode mode = Mode::Lines;
// Where the terminal's cursor stands, in screen coordinates; a column of
// SCREEN_COLUMNS means just past the last one (the terminal may hold a
// pending wrap there, which only a CR or an absolute move settles).
int termRow = 0;
int termColumn = 0;
// Line mode: the lowest screen row that the terminal has reached, so that
// rows further down are made with line feeds (they may not exist yet below
// the shell prompt) and rows above with relative moves.
int lowestRow = 0;
// The attribute the terminal draws in; 7 is its default colours.
uint8_t termAttribute = 7;
bool attributesUsed = false;
// Full-screen: the cells as the terminal shows them.
uint8_t shown[TEXT_VIDEO_BYTES];
bool clearPending = false;

void out(std::string_view bytes) {
  hostOutput() += bytes;
}

void outNumberSequence(int n, char final) {
  std::string& o = hostOutput();
  o += "\x1b[";
  o += std::to_string(n);
  o += final;
}

void useAttribute(uint8_t attribute) {
  if (attribute == termAttribute) return;
  out(terminalAttributeSequence(attribute));
  termAttribute = attribute;
  attributesUsed = true;
}

// Line mode: only relative moves, CR and CR LF, so that the output stays in
// the flow of the terminal below whatever was there before.
void moveInLines(int row, int column) {
  if (row == termRow && column == termColumn) return;
  if (row != termRow && termColumn >= SCREEN_COLUMNS) {
    out("\r");
    termColumn = 0;
  }
  if (row > lowestRow) {
    if (lowestRow > termRow) outNumberSequence(lowestRow - termRow, 'B');
    for (; lowestRow < row; ++lowestRow) out("\r\n");
    termRow = row;
    termColumn = 0;
  } else if (row > termRow) {
    outNumberSequence(row - termRow, 'B');
    termRow = row;
  } else if (row < termRow) {
    outNumberSequence(termRow - row, 'A');
    termRow = row;
  }
  if (column != termColumn) {
    if (column == 0) {
      out("\r");
    } else {
      outNumberSequence(column + 1, 'G');
    }
    termColumn = column;
  }
}

void moveAbsolute(int row, int column) {
  if (row == termRow && column == termColumn) return;
  std::string& o = hostOutput();
  o += "\x1b[";
  o += std::to_string(row + 1);
  o += ';';
  o += std::to_string(column + 1);
  o += 'H';
  termRow = row;
  termColumn = column;
}

void drawCell(int row, int column) {
  useAttribute(state->attribute(row, column));
  appendCp437AsUtf8(hostOutput(), state->character(row, column));
  termColumn = column + 1;
}

void (*beforeFullScreen)() = nullptr;

void enterFullScreen() {
  if (mode == Mode::FullScreen) return;
  if (beforeFullScreen) beforeFullScreen();
  watchTerminalResizes();
  mode = Mode::FullScreen;
  clearPending = true;
  noteTerminalPicture(TerminalPicture::FullScreen);
}

bool rowHasContent(int row) {
  for (int c = 0; c < SCREEN_COLUMNS; ++c) {
    uint8_t ch = state->character(row, c);
    if ((ch != ' ' && ch != 0) || (state->attribute(row, c) & 0x70) != 0) return true;
  }
  return false;
}

void drawChanges() {
  if (takeTerminalResize()) clearPending = true;
  if (clearPending) {
    out("\x1b[0m\x1b[H\x1b[2J");
    termAttribute = 7;
    termRow = termColumn = 0;
    for (int i = 0; i < TEXT_VIDEO_BYTES; i += 2) shown[i] = ' ', shown[i + 1] = 7;
    clearPending = false;
  }
  const uint8_t* cells = state->cells;
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      size_t at = (r * SCREEN_COLUMNS + c) * 2;
      if (cells[at] == shown[at] && cells[at + 1] == shown[at + 1]) continue;
      moveAbsolute(r, c);
      drawCell(r, c);
      shown[at] = cells[at];
      shown[at + 1] = cells[at + 1];
    }
  }
  moveAbsolute(state->row, state->column);
}
class TerminalRenderer : public ScreenRenderer {
 public:
  void reset(const ScreenState& screen) override;
  void characterWritten(int row, int column) override;
  void rowLeft(int row) override;
  void windowScrolled(ScreenRect window) override;
  void windowCleared() override;
  void lineCleared(int row, int fromColumn) override;
  void windowSet(ScreenRect) override;
  void videoMemoryChanged() override;
  void bell() override;
  void flush() override;
  void finish() override;
};

}  // namespace

std::string terminalAttributeSequence(uint8_t attribute) {
  // PC colour order (blue before red) to the terminal's (red before blue).
  static const char TERMINAL_COLOUR[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  // Light grey on black is the terminal's own default colours, so plain
  // output looks like any other tool's.
  std::string sequence = "\x1b[0";
  if (foreground != 7) {
    sequence += foreground >= 8 ? ";9" : ";3";
    sequence += TERMINAL_COLOUR[foreground & 7];
  }
  if (background != 0) {
    sequence += ";4";
    sequence += TERMINAL_COLOUR[background];
  }
  if (attribute & 0x80) sequence += ";5";
  sequence += 'm';
  return sequence;
}

void TerminalRenderer::reset(const ScreenState& screen) {
  state = &screen;
  mode = Mode::Lines;
  noteTerminalPicture(TerminalPicture::Lines);
  // The terminal's cursor is taken to stand where the screen's does.
  termRow = lowestRow = state->row;
  termColumn = state->column;
  termAttribute = 7;
  attributesUsed = false;
  clearPending = false;
}

void TerminalRenderer::characterWritten(int row, int column) {
  if (mode != Mode::Lines) return;
  moveInLines(row, column);
  drawCell(row, column);
}

void TerminalRenderer::rowLeft(int row) {
  if (mode != Mode::Lines) return;
  // The next row is reached at once, so that a finished line is seen whole
  // while the program works on.
  if (row < state->window.bottom) moveInLines(row + 1, 0);
  writeHostOutput();
}

void TerminalRenderer::windowScrolled(ScreenRect window) {
  if (mode != Mode::Lines) return;
  // In line mode the window is the whole screen: the terminal scrolls with
  // it, and the scrolled-off row stays in the scroll-back.
  moveInLines(window.bottom, termRow == window.bottom ? termColumn : 0);
  out("\r\n");
  termColumn = 0;
}

void TerminalRenderer::windowCleared() {
  enterFullScreen();
}

void TerminalRenderer::lineCleared(int row, int fromColumn) {
  if (mode != Mode::Lines) return;
  moveInLines(row, fromColumn);
  useAttribute(state->attribute(row, fromColumn));
  out("\x1b[K");
}

void TerminalRenderer::windowSet(ScreenRect) {
  enterFullScreen();
}

void TerminalRenderer::videoMemoryChanged() {
  enterFullScreen();
}

void TerminalRenderer::bell() {
  out("\a");
}

void TerminalRenderer::flush() {
  if (mode == Mode::Lines) {
    moveInLines(state->row, state->column);
  } else {
    drawChanges();
  }
}

void TerminalRenderer::finish() {
  flush();
  if (attributesUsed) out("\x1b[0m");
  termAttribute = 7;
  if (mode == Mode::Lines) {
    // Below the last row the program reached, at the start of a line.
    moveInLines(lowestRow, 0);
    if (rowHasContent(lowestRow)) {
      out("\r\n");
      ++lowestRow;
      termRow = lowestRow;
    }
    return;
  }
  int below = state->row;
  for (int r = SCREEN_ROWS - 1; r >= 0; --r) {
    if (rowHasContent(r)) {
      if (r + 1 > below) below = r + 1;
      break;
    }
  }
  if (below < SCREEN_ROWS) {
    moveAbsolute(below, 0);
  } else {
    moveAbsolute(SCREEN_ROWS - 1, 0);
    out("\r\n");
  }
}

void setBeforeFullScreen(void (*step)()) {
  beforeFullScreen = step;
}

ScreenRenderer& terminalRenderer() {
  static TerminalRenderer renderer;
  return renderer;
}
