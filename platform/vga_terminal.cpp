#include "platform/vga_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/screen.h"
#include "platform/vga.h"

namespace {

// What each CP437 byte looks like, for drawing the text screen in its
// faded colours; the control codes show their graphic forms, as in video
// memory.
const uint16_t CP437_UNICODE[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The attribute controller's standard map from the 16 text colours to DAC
// entries.
const uint8_t TEXT_COLOUR_ENTRY[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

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

void writeAll(const std::string& out) {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(1, out.data() + done, out.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void terminalSize(int& columns, int& rows) {
  winsize size{};
  columns = SCREEN_COLUMNS;
  rows = SCREEN_ROWS;
  if (ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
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
  int columns = 0, rows = 0;
  terminalSize(columns, rows);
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
  writeAll(out);
}

void drawTextOnTerminal(const uint8_t* textMemory, const uint8_t* dac) {
  std::string out =
      "\x1b"
      "7\x1b[?25l";
  ColourRun colours;
  // Rows beyond the terminal are not drawn: writing into its last column of
  // its last row must not scroll it.
  int columns = 0, rows = 0;
  terminalSize(columns, rows);
  for (int row = 0; row < SCREEN_ROWS && row < rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < SCREEN_COLUMNS && column < columns; ++column) {
      const uint8_t* cell = textMemory + 2 * (row * SCREEN_COLUMNS + column);
      uint8_t attribute = cell[1];
      colours.set(out, TEXT_COLOUR_ENTRY[attribute & 0x0F], TEXT_COLOUR_ENTRY[(attribute >> 4) & 7],
                  dac);
      appendUtf8(out, cell[0] == 0 ? 0x20 : CP437_UNICODE[cell[0]]);
    }
  }
  out +=
      "\x1b"
      "8\x1b[?25h";
  writeAll(out);
}

void clearTerminalForText() {
  // Erasing in the default colours leaves the cursor where it was.
  writeAll(
      "\x1b"
      "7\x1b[0m\x1b[2J\x1b"
      "8\x1b[?25h");
}
