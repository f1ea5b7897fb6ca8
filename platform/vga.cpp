#include "platform/vga.h"

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/host.h"
#include "platform/screen.h"
#include "platform/screen_model.h"
#include "platform/vga_terminal.h"

namespace {

constexpr int DISPLAY_FRAME_MICROSECONDS = 14286;  // 70 Hz

struct DacPort {
  uint8_t index = 0;
  int component = 0;  // 0 red, 1 green, 2 blue
};

struct VgaState {
  uint8_t mode = VIDEO_MODE_TEXT;
  std::array<uint8_t, VGA_SEGMENT_BYTES> frameBuffer{};
  std::array<uint8_t, DAC_BYTES> dac{};
  DacPort readPort;
  DacPort writePort;
  // Off a terminal the retrace is a count of status reads: two reads in
  // retrace, two out, so that a wait for its end always terminates.
  uint32_t statusReads = 0;
  // The display has not been drawn since the DAC last changed.
  bool paletteChanged = false;
  std::vector<PortWrite>* trace = nullptr;
};

VgaState vga;

// The 64 colours of the EGA-compatible text palette: bits 0-2 are blue,
// green and red at two thirds, bits 3-5 the same at one third.
void loadTextPalette() {
  vga.dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int high, int low) {
      return static_cast<uint8_t>(((i >> high) & 1) * 42 + ((i >> low) & 1) * 21);
    };
    vga.dac[3 * i] = level(2, 5);
    vga.dac[3 * i + 1] = level(1, 4);
    vga.dac[3 * i + 2] = level(0, 3);
  }
}

void setPaletteEntry(int entry, int red, int green, int blue) {
  vga.dac[3 * entry] = static_cast<uint8_t>(red);
  vga.dac[3 * entry + 1] = static_cast<uint8_t>(green);
  vga.dac[3 * entry + 2] = static_cast<uint8_t>(blue);
}

// The standard palette of mode 13h: the 16 text colours, a grey ramp, nine
// blocks of 24 hues (three intensities by three saturations), then black.
void loadGraphicsPalette() {
  vga.dac.fill(0);
  static const uint8_t textColours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::array<uint8_t, DAC_BYTES> text{};
  loadTextPalette();
  text = vga.dac;
  vga.dac.fill(0);
  for (int i = 0; i < 16; ++i) {
    int e = textColours[i];
    setPaletteEntry(i, text[3 * e], text[3 * e + 1], text[3 * e + 2]);
  }
  static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) setPaletteEntry(16 + i, greys[i], greys[i], greys[i]);
  // Each block runs once round the colour circle in 24 steps; a step row
  // gives the five levels from the block's floor to its ceiling.
  static const uint8_t levels[3][3][5] = {
      {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
      {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
      {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}},
  };
  int entry = 32;
  for (const auto& intensity : levels) {
    for (const auto& l : intensity) {
      // Blue full, red rising; red full, blue falling; red full, green
      // rising; green full, red falling; green full, blue rising; blue
      // full, green falling.
      for (int s = 0; s < 24; ++s) {
        int phase = s / 4, step = s % 4;
        int up = l[step], down = l[4 - step], top = l[4], floor = l[0];
        int r = 0, g = 0, b = 0;
        switch (phase) {
          case 0:
            r = up, g = floor, b = top;
            break;
          case 1:
            r = top, g = floor, b = down;
            break;
          case 2:
            r = top, g = up, b = floor;
            break;
          case 3:
            r = down, g = top, b = floor;
            break;
          case 4:
            r = floor, g = top, b = up;
            break;
          default:
            r = floor, g = down, b = top;
            break;
        }
        setPaletteEntry(entry++, r, g, b);
      }
    }
  }
}

// The machine starts in text mode with its standard palette.
[[maybe_unused]] const bool vgaStarted = [] {
  loadTextPalette();
  return true;
}();

bool drawing() {
  return hostSetup().outputIsTerminal;
}

bool retraceNow() {
  if (!drawing()) return (vga.statusReads++ >> 1) & 1;
  // 70 display frames a second, the last tenth of each in retrace.
  using namespace std::chrono;
  auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return us % DISPLAY_FRAME_MICROSECONDS >= DISPLAY_FRAME_MICROSECONDS * 9 / 10;
}

// The display is refreshed once a frame: a palette change shows at the
// next retrace, as on the card.
void refreshPalette() {
  if (!vga.paletteChanged) return;
  vga.paletteChanged = false;
  if (!drawing()) return;
  if (vga.mode == VIDEO_MODE_GRAPHICS)
    drawGraphicsOnTerminal(vga.frameBuffer.data(), vga.dac.data());
  else {
    flushScreen();
    drawTextOnTerminal(textVideoMemory(), vga.dac.data());
  }
}

}  // namespace

void resetVga() {
  vga.mode = VIDEO_MODE_TEXT;
  vga.frameBuffer.fill(0);
  loadTextPalette();
  vga.readPort = {};
  vga.writePort = {};
  vga.statusReads = 0;
  vga.paletteChanged = false;
}

void setVideoMode(uint8_t mode) {
  vga.frameBuffer.fill(0);
  vga.paletteChanged = false;
  if (mode == VIDEO_MODE_GRAPHICS) {
    vga.mode = VIDEO_MODE_GRAPHICS;
    loadGraphicsPalette();
    flushScreen();
    if (drawing()) drawGraphicsOnTerminal(vga.frameBuffer.data(), vga.dac.data());
    return;
  }
  vga.mode = VIDEO_MODE_TEXT;
  loadTextPalette();
  // The BIOS clears the text screen to light grey on black and homes the
  // cursor; the program's own text attribute is its own business.
  uint8_t attribute = textAttribute();
  if (drawing()) clearTerminalForText();
  setTextAttribute(0x07);
  // The screen goes blank where the cursor stands: the row it stands in
  // reaches the transcript, as before any clear, and nothing else does. So
  // the window in force is cleared first, and the whole screen is cleared
  // from that window's first row rather than from the top row, which may
  // hold text written straight into video memory (a title image) that
  // never was a line of output.
  clearWindow();
  int firstRow = screenState().window.top + 1;
  setWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
  gotoXY(1, firstRow);
  clearWindow();
  setTextAttribute(attribute);
}

uint8_t videoMode() {
  return vga.mode;
}

void portOut(uint16_t port, uint8_t value) {
  if (vga.trace) vga.trace->push_back({port, value});
  switch (port) {
    case PORT_DAC_READ_INDEX:
      vga.readPort = {value, 0};
      break;
    case PORT_DAC_WRITE_INDEX:
      vga.writePort = {value, 0};
      break;
    case PORT_DAC_DATA: {
      DacPort& p = vga.writePort;
      vga.dac[3 * p.index + p.component] = value & 0x3F;
      vga.paletteChanged = true;
      if (++p.component == 3) {
        p.component = 0;
        ++p.index;
      }
      break;
    }
    default:
      break;
  }
}

uint8_t portIn(uint16_t port) {
  switch (port) {
    case PORT_DAC_DATA: {
      DacPort& p = vga.readPort;
      uint8_t value = vga.dac[3 * p.index + p.component];
      if (++p.component == 3) {
        p.component = 0;
        ++p.index;
      }
      return value;
    }
    case PORT_INPUT_STATUS: {
      bool retrace = retraceNow();
      if (retrace) refreshPalette();
      return retrace ? INPUT_STATUS_VERTICAL_RETRACE : 0;
    }
    default:
      return 0xFF;
  }
}

uint8_t* vgaFrameBuffer() {
  return vga.frameBuffer.data();
}

void frameBufferChanged() {
  if (vga.mode != VIDEO_MODE_GRAPHICS || !drawing()) return;
  // The card shows a new picture once per display frame (70 a second in
  // mode 13h): a program that computes frames faster than that is seen at
  // that rate, every picture shown, rather than as its last picture only.
  using namespace std::chrono;
  static steady_clock::time_point lastShown;
  auto due = lastShown + microseconds(DISPLAY_FRAME_MICROSECONDS);
  if (steady_clock::now() < due) std::this_thread::sleep_until(due);
  lastShown = steady_clock::now();
  vga.paletteChanged = false;
  flushScreen();
  drawGraphicsOnTerminal(vga.frameBuffer.data(), vga.dac.data());
}

const uint8_t* dacTable() {
  return vga.dac.data();
}

void recordPortWrites(std::vector<PortWrite>* trace) {
  vga.trace = trace;
}
