// SETUP's title sequence and its fades, on the VGA card: a flame
// animation in mode 13h, a flash of the whole display to one flat colour
// that fades back to the flames' own colours, and the fade of the current
// palette to black that closes every ordinary run and leaves the display
// in 80x25 text mode.
//
// The fades work on the DAC through its ports. A fade has 64 steps, from
// level 63 (the start) down to 0 (the end); each step waits for the end of
// a vertical retrace so that the palette changes between two display
// frames, then waits its delay.
#pragma once

#include <cstdint>
#include <functional>

constexpr int PALETTE_BYTES = 768;
constexpr int FADE_TOP_LEVEL = 63;

// 256 entries of red, green and blue as the DAC holds them (0 to 63).
extern uint8_t savedPalette[PALETTE_BYTES];

// Returns right after a vertical retrace ends.
void waitVerticalRetrace();
// Reads the whole DAC into savedPalette.
void savePalette();
// Writes every saved value s as (s x level) div 63.
void setPaletteLevel(int level);
// Writes every saved value s, with t the target of its component, as the
// low byte of s + ((t - s) x level) div 63, computed in 16-bit signed
// arithmetic with the division truncating toward zero. Targets may lie
// above the DAC's range; the values are written as computed.
void setPaletteBlend(int red, int green, int blue, int level);
void setDacEntry(int entry, int red, int green, int blue);

void fadeToBlack(int delayMs);
void fadeFromColour(int red, int green, int blue, int delayMs);
// Fades the palette in force to black, then sets text mode (which clears
// the screen and reloads the standard colours).
void fadeOutScreen();
// After the flames: a flash of red 100, green 16, blue 32 that fades back
// to the flames' colours, then text mode.
void fadeInFromColour();

// The flame generator's random source: any generator serves; this one is
// seeded from the clock.
struct FlameRandom {
  uint32_t seed = 0;
};
// 0 or 1 with equal chance.
int nextRandomBit(FlameRandom& random);

// One frame of the flames over the 64 KiB frame buffer: every column pair
// from 0 to 318 is averaged upward from row 202 to row 60, two rows at a
// time, then fed again in the off-screen row 202 with randomBit() x 160.
void computeFlameFrame(uint8_t* frameBuffer, const std::function<int()>& randomBit);
constexpr int FLAME_FRAMES = 100;

// Mode 13h, the flame palette in entries 1 to 128, then 100 frames as
// fast as they come; returns with the last frame on the display.
void playFireIntro();
