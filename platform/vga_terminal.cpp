#include "platform/vga_terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/screen_model.h"
#include "platform/terminal_io.h"
#include "platform/terminal_restore.h"

namespace {

// The attribute controller's standard map from the 16 text colours to DAC
// entries.
const uint8_t TEXT_COLOUR_ENTRY[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

bool trueColour() {
  static const bool offered = [] {
    const char* c = std::getenv("COLORTERM");
    return c && (std::strstr(c, "truecolor") || std::strstr(c, "24bit"));
  }();
  return offered;
}

// Six-bit DAC value to eight bits.
int eightBit(uint8_t v) {
  return (v & 0x3F) * 255 / 63;
}

void appendColour(std::string& out, bool foreground, const uint8_t* rgb) {
  int r = eightBit(rgb[0]), g = eightBit(rgb[1]), b = eightBit(rgb[2]);
  out += foreground ? "\x1b[38;" : "\x1b[48;";
  if (trueColour()) {
    out += "2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
  } else {
    auto cube = [](int v) { return (v * 5 + 127) / 255; };
    out += "5;" + std::to_string(16 + 36 * cube(r) + 6 * cube(g) + cube(b)) + "m";
  }
}

// The terminal's size, the PC screen's when it tells none.
void terminalOrScreenSize(int& columns, int& rows) {
  if (terminalWindowSize(columns, rows)) return;
  columns = SCREEN_COLUMNS;
  rows = SCREEN_ROWS;
}

// Emits a colour only when it differs from the one in force.
struct ColourRun {
  int foreground = -1;
  int background = -1;
  void set(std::string& out, int fg, int bg, const uint8_t* dac) {
    if (fg != foreground) appendColour(out, true, dac + 3 * fg);
    if (bg != background) appendColour(out, false, dac + 3 * bg);
    foreground = fg;
    background = bg;
  }
};

}  // namespace

void drawGraphicsOnTerminal(const uint8_t* frameBuffer, const uint8_t* dac) {
  noteTerminalPicture(TerminalPicture::Graphics);
  int columns = 0, rows = 0;
  terminalOrScreenSize(columns, rows);
  // The cursor and colours are saved and given back, so that the text
  // screen's renderer finds the terminal as it left it.
  std::string out =
      "\x1b"
      "7\x1b[?25l";
  out.reserve(static_cast<size_t>(columns) * rows * 24);
  ColourRun colours;
  for (int row = 0; row < rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    int top = (2 * row) * VGA_HEIGHT / (2 * rows);
    int bottom = (2 * row + 1) * VGA_HEIGHT / (2 * rows);
    for (int column = 0; column < columns; ++column) {
      int x = column * VGA_WIDTH / columns;
      colours.set(out, frameBuffer[top * VGA_WIDTH + x], frameBuffer[bottom * VGA_WIDTH + x], dac);
      out += "\xe2\x96\x80";  // upper half block
    }
  }
  out +=
      "\x1b"
      "8";
  writeToTerminal(out);
}

void drawTextOnTerminal(const uint8_t* textMemory, const uint8_t* dac) {
  std::string out =
      "\x1b"
      "7\x1b[?25l";
  ColourRun colours;
  // Rows beyond the terminal are not drawn: writing into its last column of
  // its last row must not scroll it.
  int columns = 0, rows = 0;
  terminalOrScreenSize(columns, rows);
  for (int row = 0; row < SCREEN_ROWS && row < rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < SCREEN_COLUMNS && column < columns; ++column) {
      const uint8_t* cell = textMemory + 2 * (row * SCREEN_COLUMNS + column);
      uint8_t attribute = cell[1];
      colours.set(out, TEXT_COLOUR_ENTRY[attribute & 0x0F], TEXT_COLOUR_ENTRY[(attribute >> 4) & 7],
                  dac);
      appendCp437AsUtf8(out, cell[0]);
    }
  }
  out +=
      "\x1b"
      "8\x1b[?25h";
  writeToTerminal(out);
  noteTerminalPicture(TerminalPicture::FullScreen);
}

void clearTerminalForText() {
  // Erasing in the default colours leaves the cursor where it was.
  writeToTerminal(
      "\x1b"
      "7\x1b[0m\x1b[2J\x1b"
      "8\x1b[?25h");
  noteTerminalPicture(TerminalPicture::FullScreen);
}
