/*
 * Plays the opening flames and fades the display by rewriting the card's palette, with no pixel
 * touched during a fade. fadeOutScreen() and fadeInFromColour() first copy the DAC into
 * savedPalette, and each step computes its colours afresh from that copy, so rounding does not
 * build up. The flash after the flames relies on their palette still being in the DAC, so no other
 * mode may be set in between.
 */
#include "setup/title_sequence.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/vga.h"

uint8_t savedPalette[PALETTE_BYTES];

// The first loop waits for a retrace to begin, the second for it to end; without the first, a call
// made outside a retrace would return at once.
void waitVerticalRetrace() {
  while (!(portIn(PORT_INPUT_STATUS) & INPUT_STATUS_VERTICAL_RETRACE)) {
  }
  while (portIn(PORT_INPUT_STATUS) & INPUT_STATUS_VERTICAL_RETRACE) {
  }
}

void savePalette() {
  portOut(PORT_DAC_READ_INDEX, 0);
  for (uint8_t& value : savedPalette) value = portIn(PORT_DAC_DATA);
}

void setPaletteLevel(int level) {
  portOut(PORT_DAC_WRITE_INDEX, 0);
  // Saved values are at most 63, so the products stay below 4096.
  for (uint8_t s : savedPalette) portOut(PORT_DAC_DATA, static_cast<uint8_t>(s * level / 63));
}

void setPaletteBlend(int red, int green, int blue, int level) {
  const int16_t targets[3] = {static_cast<int16_t>(red), static_cast<int16_t>(green),
                              static_cast<int16_t>(blue)};
  const int16_t l = static_cast<int16_t>(level);
  portOut(PORT_DAC_WRITE_INDEX, 0);
  for (int i = 0; i < PALETTE_BYTES; ++i) {
    int16_t s = savedPalette[i];
    // For s = 63, target 16 and level 32 the product is -47 * 32 = -1504, which div 63 is -23, so
    // 40 is written.
    int16_t difference = static_cast<int16_t>(targets[i % 3] - s);
    // C++ division truncates toward zero, as the original's 16-bit div.
    int16_t value = static_cast<int16_t>(s + static_cast<int16_t>(difference * l) / 63);
    portOut(PORT_DAC_DATA, static_cast<uint8_t>(value & 0xFF));
  }
}

void setDacEntry(int entry, int red, int green, int blue) {
  portOut(PORT_DAC_WRITE_INDEX, static_cast<uint8_t>(entry));
  portOut(PORT_DAC_DATA, static_cast<uint8_t>(red));
  portOut(PORT_DAC_DATA, static_cast<uint8_t>(green));
  portOut(PORT_DAC_DATA, static_cast<uint8_t>(blue));
}

void fadeToBlack(int delayMs) {
  for (int level = FADE_TOP_LEVEL; level >= 0; --level) {
    waitVerticalRetrace();
    setPaletteLevel(level);
    delayMilliseconds(delayMs);
  }
}

void fadeFromColour(int red, int green, int blue, int delayMs) {
  for (int level = FADE_TOP_LEVEL; level >= 0; --level) {
    waitVerticalRetrace();
    setPaletteBlend(red, green, blue, level);
    delayMilliseconds(delayMs);
  }
}

void fadeOutScreen() {
  savePalette();
  fadeToBlack(50);
  setVideoMode(VIDEO_MODE_TEXT);
}

void fadeInFromColour() {
  savePalette();
  fadeFromColour(100, 16, 32, 50);
  setVideoMode(VIDEO_MODE_TEXT);
}

int nextRandomBit(FlameRandom& random) {
  // A 32-bit linear congruential generator; its top bit is the coin.
  random.seed = random.seed * 134775813u + 1u;
  return static_cast<int>(random.seed >> 31);
}

void computeFlameFrame(uint8_t* frameBuffer, const std::function<int()>& randomBit) {
  // Offsets are 16-bit, as in segment A000h: the sample left of column 0
  // is column 318 of the row above, and the samples of row 204 run past the
  // end of the segment into row 0 from column 254 on.
  auto at = [frameBuffer](int offset) -> uint8_t& {
    return frameBuffer[static_cast<uint16_t>(offset)];
  };
  // Works in place, each column from top to bottom, so a row is read before the next pass
  // overwrites it and heat rises two rows a frame. Away from the screen edges, the column to the
  // left is already done and the one to the right still holds the last frame.
  for (int x = 0; x <= 318; x += 2) {
    for (int y = 60; y <= 202; y += 2) {
      int v = (at(320 * y + x) + at(320 * y + x + 2) + at(320 * y + x - 2) +
               at(320 * (y + 2) + x + 2)) /
              4;
      // Samples of 160, 0, 160 and 0 average 80 and cool to 79. The test keeps 0 from becoming -1,
      // which would be stored as 255.
      if (v > 0) --v;
      uint8_t cell = static_cast<uint8_t>(v);
      at(320 * (y - 2) + x) = cell;
      at(320 * (y - 2) + x + 1) = cell;
      at(320 * (y - 1) + x) = cell;
      at(320 * (y - 1) + x + 1) = cell;
    }
    at(320 * 202 + x) = static_cast<uint8_t>(randomBit() * 160);
  }
}

void playFireIntro() {
  DosDateTime now = dosNow();
  FlameRandom random{static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 100 +
                                           now.hundredths)};
  // The mode must be set before the palette, because setting it loads colours of its own.
  setVideoMode(VIDEO_MODE_GRAPHICS);
  for (int i = 1; i <= 32; ++i) {
    setDacEntry(i, 2 * i - 1, 0, 0);
    setDacEntry(32 + i, 63, 2 * i - 1, 0);
    setDacEntry(64 + i, 63, 63, 2 * i - 1);
    setDacEntry(96 + i, 63, 63, 63);
  }
  for (int frame = 1; frame <= FLAME_FRAMES; ++frame) {
    // The generator is captured by reference, so its sequence runs on from frame to frame.
    computeFlameFrame(vgaFrameBuffer(), [&random] { return nextRandomBit(random); });
    frameBufferChanged();
  }
}
