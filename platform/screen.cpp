// The PC text screen as the CRT console of a DOS program keeps it: cells in
// text video memory, a cursor inside an output window, a current attribute.
// Every change is also told to the renderer in use (screen_model.h), which
// decides what the host sees.
#include "platform/screen.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host.h"
#include "platform/screen_model.h"
#include "platform/screen_transcript.h"

namespace {
uint8_t video[TEXT_VIDEO_BYTES];
// The video memory as the model itself last left it; a difference means a
// direct write that the renderer has not been told of.
uint8_t known[TEXT_VIDEO_BYTES];
uint8_t attribute = 7;
int row = 0;
int column = 0;
ScreenRect window{0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1};
// The transcript until a program on a terminal selects another.
ScreenRenderer* renderer = &transcriptRenderer();
std::string output;

// Output is handed to the host in pieces of this size at the latest.
constexpr size_t OUTPUT_CHUNK = 16 * 1024;

void storeCell(int r, int c, uint8_t ch, uint8_t attr) {
  size_t at = (r * SCREEN_COLUMNS + c) * 2;
  video[at] = known[at] = ch;
  video[at + 1] = known[at + 1] = attr;
}

void blankArea(ScreenRect area) {
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) storeCell(r, c, ' ', attribute);
}

void scrollWindowUp() {
  for (int r = window.top; r < window.bottom; ++r) {
    size_t to = (r * SCREEN_COLUMNS + window.left) * 2;
    size_t from = to + SCREEN_COLUMNS * 2;
    size_t width = (window.right - window.left + 1) * 2;
    std::memmove(video + to, video + from, width);
    std::memmove(known + to, known + from, width);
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

bool isWholeScreen(ScreenRect area) {
  return area.left == 0 && area.top == 0 && area.right == SCREEN_COLUMNS - 1 &&
         area.bottom == SCREEN_ROWS - 1;
}
}  // namespace

const uint8_t* screenCells() {
  return video;
}
int cursorScreenRow() {
  return row;
}
int cursorScreenColumn() {
  return column;
}
ScreenRect screenWindow() {
  return window;
}

std::string& hostOutput() {
  return output;
}

void writeHostOutput() {
  if (output.empty()) return;
  if (std::string* capture = hostSetup().testHooks.transcriptCapture) {
    *capture += output;
  } else {
    size_t done = 0;
    while (done < output.size()) {
      ssize_t n = ::write(1, output.data() + done, output.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Output that the host no longer takes (a closed pipe) is dropped;
      // the program's work and exit code do not depend on it.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  output.clear();
}

void resetScreen() {
  attribute = 7;
  window = {0, 0, SCREEN_COLUMNS - 1, SCREEN_ROWS - 1};
  blankArea(window);
  row = column = 0;
  output.clear();
  renderer = &transcriptRenderer();
  renderer->reset();
}

void selectScreenRenderer(ScreenRenderer& selected) {
  renderer = &selected;
  renderer->reset();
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
  if (output.size() >= OUTPUT_CHUNK) writeHostOutput();
}

void writeText(std::string_view text) {
  for (char c : text) writeChar(static_cast<uint8_t>(c));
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
