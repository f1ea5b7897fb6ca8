// Drawing the VGA display on a terminal. Mode 13h goes to the terminal's
// whole size, sampled: each character cell shows two pixels, the upper one
// as the foreground of the upper half block, the lower one as its
// background. Text mode is drawn with the colours the DAC holds, so that a
// palette fade of the text screen is seen. Colours are 24-bit when the
// terminal says it offers them (COLORTERM), otherwise the nearest of the
// 256-colour cube.
#pragma once

#include <cstdint>

// Mode 13h: 320 x 200 pixels, one byte each.
constexpr int VGA_WIDTH = 320;
constexpr int VGA_HEIGHT = 200;

// frameBuffer: the 64 KiB segment; dac: 768 bytes of six-bit values.
void drawGraphicsOnTerminal(const uint8_t* frameBuffer, const uint8_t* dac);
// textMemory: the 4000 bytes of text video memory.
void drawTextOnTerminal(const uint8_t* textMemory, const uint8_t* dac);
// Back to text mode: default colours, the cursor shown, the terminal
// cleared so that the text screen can be drawn afresh.
void clearTerminalForText();
