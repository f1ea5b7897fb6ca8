// The PC text screen as the CRT console of a DOS program keeps it: cells in
// text video memory, a cursor inside an output window, a current attribute.
// Every change is also told to the renderer in use (screen_model.h), which
// decides what the host sees.
#include "platform/screen.h"

#include <cstring>

#include "platform/host_output.h"
#include "platform/screen_model.h"
#include "platform/screen_transcript.h"

namespace {
constexpr size_t ROW_BYTES = SCREEN_COLUMNS * 2;
// The video memory is the 25 rows from video on, which slides down through
// room for twice as many: a scroll of the whole screen (every line a
// program like PHRASER writes) moves the start by one row instead of
// moving 24 rows, and only every 26th one moves them back to the start.
uint8_t videoRoom[2 * TEXT_VIDEO_BYTES];
// The video memory as the model itself last left it, sliding along with
// it; a difference means a direct write that the renderer has not been
// told of.
uint8_t knownRoom[2 * TEXT_VIDEO_BYTES];
uint8_t* video = videoRoom;
uint8_t* known = knownRoom;
uint8_t attribute = 7;
// What the renderer is handed: the cells (video, kept in step with it as
// it slides), the cursor and the window.
ScreenState state{videoRoom};
int& row = state.row;
int& column = state.column;
ScreenRect& window = state.window;
// The transcript until a program on a terminal selects another.
ScreenRenderer* renderer = &transcriptRenderer();

// Output is handed to the host in pieces of this size at the latest.
constexpr size_t OUTPUT_CHUNK = 16 * 1024;

void storeCell(int r, int c, uint8_t ch, uint8_t attr) {
  size_t at = (r * SCREEN_COLUMNS + c) * 2;
  video[at] = known[at] = ch;
  video[at + 1] = known[at + 1] = attr;
}

void blankArea(ScreenRect area) {
  uint8_t blankRow[SCREEN_COLUMNS * 2];
  size_t width = (area.right - area.left + 1) * 2;
  for (size_t at = 0; at < width; at += 2) {
    blankRow[at] = ' ';
    blankRow[at + 1] = attribute;
  }
  for (int r = area.top; r <= area.bottom; ++r) {
    size_t at = (r * SCREEN_COLUMNS + area.left) * 2;
    std::memcpy(video + at, blankRow, width);
    std::memcpy(known + at, blankRow, width);
  }
}

bool isWholeScreen(ScreenRect area) {
  return area.left == 0 && area.top == 0 && area.right == SCREEN_COLUMNS - 1 &&
         area.bottom == SCREEN_ROWS - 1;
}

void slideVideoMemoryUp() {
  if (video + TEXT_VIDEO_BYTES < videoRoom + sizeof videoRoom) {
    video += ROW_BYTES;
    known += ROW_BYTES;
    state.cells = video;
  } else {
    std::memmove(videoRoom, video + ROW_BYTES, TEXT_VIDEO_BYTES - ROW_BYTES);
    std::memmove(knownRoom, known + ROW_BYTES, TEXT_VIDEO_BYTES - ROW_BYTES);
    video = videoRoom;
    known = knownRoom;
    state.cells = video;
  }
}

// Every line written at the bottom of the window scrolls it, so the rows
// move at once: the whole screen by sliding the video memory, a window as
// wide as the screen in one block (its rows are one run of cells), only a
// narrower one row by row.
void scrollWindowUp() {
  size_t width = (window.right - window.left + 1) * 2;
  size_t top = (window.top * SCREEN_COLUMNS + window.left) * 2;
  if (isWholeScreen(window)) {
    slideVideoMemoryUp();
  } else if (width == ROW_BYTES) {
    size_t bytes = (window.bottom - window.top) * ROW_BYTES;
    std::memmove(video + top, video + top + ROW_BYTES, bytes);
    std::memmove(known + top, known + top + ROW_BYTES, bytes);
  } else {
    for (size_t to = top; to < top + (window.bottom - window.top) * ROW_BYTES; to += ROW_BYTES) {
      std::memmove(video + to, video + to + ROW_BYTES, width);
      std::memmove(known + to, known + to + ROW_BYTES, width);
    }
  }
  blankArea({window.left, window.bottom, window.right, window.bottom});
  renderer->windowScrolled(window);
}

// The cursor goes one row down, the window scrolling at its last row.
void lineFeed() {
  renderer->rowLeft(row);
  if (row == window.bottom) {
    scrollWindowUp();
  } else {
    ++row;
  }
}

// The bytes writeChar acts on rather than shows.
bool isConsoleControl(char ch) {
  return ch == '\r' || ch == '\n' || ch == 8 || ch == 7;
}

}  // namespace

const ScreenState& screenState() {
  return state;
}

void resetScreen() {
  attribute = 7;
  window = {0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1};
  video = videoRoom;
  known = knownRoom;
  state.cells = video;
  blankArea(window);
  row = column = 0;
  hostOutput().clear();
  renderer = &transcriptRenderer();
  renderer->reset(state);
}

void selectScreenRenderer(ScreenRenderer& selected) {
  renderer = &selected;
  renderer->reset(state);
}

void setTextAttribute(uint8_t a) {
  attribute = a;
}
uint8_t textAttribute() {
  return attribute;
}

void setForegroundColour(int colour) {
  int blink = colour >= 16 ? 0x80 : 0;
  attribute = static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | blink);
}

void setBackgroundColour(int colour) {
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
}

void writeChar(uint8_t ch) {
  switch (ch) {
    case '\r':
      column = window.left;
      break;
    case '\n':
      lineFeed();
      break;
    case 8:
      if (column > window.left) --column;
      break;
    case 7:
      renderer->bell();
      break;
    default:
      storeCell(row, column, ch, attribute);
      renderer->characterWritten(row, column);
      // As on the PC, the cursor never rests beyond the window's right
      // edge: the character in the last column moves it to the next row.
      if (column == window.right) {
        column = window.left;
        lineFeed();
      } else {
        ++column;
      }
  }
  if (hostOutput().size() >= OUTPUT_CHUNK) writeHostOutput();
}

void writeText(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    // The characters up to a control byte or the window's last column go
    // into the row in one piece: they move only the cursor's column.
    size_t room = static_cast<size_t>(window.right - column);
    size_t end = at;
    while (end < text.size() && end - at < room && !isConsoleControl(text[end])) ++end;
    if (end == at) {
      writeChar(static_cast<uint8_t>(text[at++]));
      continue;
    }
    int from = column;
    uint8_t* cell = video + (row * SCREEN_COLUMNS + column) * 2;
    uint8_t* mirror = known + (row * SCREEN_COLUMNS + column) * 2;
    for (size_t k = at; k < end; ++k, cell += 2, mirror += 2) {
      cell[0] = mirror[0] = static_cast<uint8_t>(text[k]);
      cell[1] = mirror[1] = attribute;
    }
    column += static_cast<int>(end - at);
    renderer->charactersWritten(row, from, static_cast<int>(end - at));
    if (hostOutput().size() >= OUTPUT_CHUNK) writeHostOutput();
    at = end;
  }
}

void writeLine(std::string_view text) {
  writeText(text);
  writeChar('\r');
  writeChar('\n');
}

void clearWindow() {
  renderer->windowClearing(window);
  blankArea(window);
  renderer->windowCleared();
  row = window.top;
  column = window.left;
}

void clearToEndOfLine() {
  blankArea({column, row, window.right, row});
  renderer->lineCleared(row, column);
}

void setWindow(int left, int top, int right, int bottom) {
  // The CRT unit ignores a window that does not fit the screen.
  if (left < 1 || top < 1 || left > right || top > bottom || right > SCREEN_COLUMNS ||
      bottom > SCREEN_ROWS)
    return;
  window = {left - 1, top - 1, right - 1, bottom - 1};
  row = window.top;
  column = window.left;
  if (!isWholeScreen(window)) renderer->windowSet(window);
}

void gotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > window.right - window.left + 1 || y > window.bottom - window.top + 1)
    return;
  column = window.left + x - 1;
  row = window.top + y - 1;
}

int whereX() {
  return column - window.left + 1;
}
int whereY() {
  return row - window.top + 1;
}

uint8_t* textVideoMemory() {
  return video;
}

void videoMemoryChanged() {
  bool changed = false;
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    size_t at = r * SCREEN_COLUMNS * 2;
    if (std::memcmp(video + at, known + at, SCREEN_COLUMNS * 2) == 0) continue;
    std::memcpy(known + at, video + at, SCREEN_COLUMNS * 2);
    changed = true;
    renderer->rowChangedDirectly(r);
  }
  if (changed) renderer->videoMemoryChanged();
}

void flushScreen() {
  renderer->flush();
  writeHostOutput();
}

void finishScreen() {
  renderer->finish();
  writeHostOutput();
}
