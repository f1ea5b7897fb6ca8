// Stand-in for the screen and keyboard until their real implementation
// lands: characters go to standard output as they come.
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {
// Gathers written characters in pending, keeps a 1-based cursor alongside, and sends the text to
// the transcript capture or standard output at a flush. A key read flushes first, then takes its
// key from the host's key script or from standard input. The cell memory is filled by a reset, and
// the write functions leave it alone.
uint8_t memory[TEXT_VIDEO_BYTES];
uint8_t attribute = 7;
int column = 1, row = 1;
std::string pending;
size_t keyPosition = 0;
}  // namespace

void resetScreen() {
  for (int i = 0; i < TEXT_VIDEO_BYTES; i += 2) memory[i] = ' ', memory[i + 1] = 7;
  attribute = 7;
  column = row = 1;
  keyPosition = 0;
}
void setTextAttribute(uint8_t a) {
  attribute = a;
}
uint8_t textAttribute() {
  return attribute;
}
void setForegroundColour(int c) {
  // The background bits stay and 16 or more adds blink: attribute 17h with colour 20 gives 10h + 4
  // + 80h = 94h.
  attribute = static_cast<uint8_t>((attribute & 0x70) | (c & 0x0F) | (c >= 16 ? 0x80 : 0));
}
void setBackgroundColour(int c) {
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((c & 7) << 4));
}
void writeChar(uint8_t ch) {
  if (ch == '\n') {
    pending += '\n';
    if (row < SCREEN_ROWS) ++row;
  } else if (ch == '\r') {
    column = 1;
  } else if (ch != 7) {
    pending += static_cast<char>(ch);
    if (++column > SCREEN_COLUMNS) column = 1, pending += '\n';
  }
}
void writeText(std::string_view text) {
  for (char c : text) writeChar(static_cast<uint8_t>(c));
}
void writeLine(std::string_view text) {
  writeText(text);
  writeText("\r\n");
}
void clearWindow() {
  column = row = 1;
}
void clearToEndOfLine() {}
void setWindow(int, int, int, int) {
  column = row = 1;
}
void gotoXY(int x, int y) {
  column = x, row = y;
}
int whereX() {
  return column;
}
int whereY() {
  return row;
}
uint8_t* textVideoMemory() {
  return memory;
}
void videoMemoryChanged() {}
void flushScreen() {
  // A capture in the host setup takes the place of standard output.
  if (hostSetup().transcriptCapture) {
    *hostSetup().transcriptCapture += pending;
  } else if (!pending.empty() && ::write(1, pending.data(), pending.size()) < 0) {
  }
  pending.clear();
}
void finishScreen() {
  flushScreen();
}
void selectScreenRenderer(ScreenRenderer) {}
int readKey() {
  flushScreen();
  const auto& script = hostSetup().keyScript;
  // A script, when there is one, is the only source of keys: after its last key the program exits
  // with 255, as it does when standard input ends.
  if (script && keyPosition < script->size()) return static_cast<uint8_t>((*script)[keyPosition++]);
  unsigned char c;
  if (!script && ::read(0, &c, 1) == 1) return c == '\n' ? 13 : c;
  exitProgram(255);
}
std::string readLine(size_t maxChars) {
  std::string line;
  // Keys beyond maxChars are still read but dropped, up to the 13 that ends the line.
  for (int k = readKey(); k != 13; k = readKey())
    if (line.size() < maxChars) line += static_cast<char>(k);
  return line;
}
void restoreKeyboard() {}
