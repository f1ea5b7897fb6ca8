// The PC text screen: 80 columns by 25 rows of cells (a CP437 character and
// an attribute), the cursor, the output window, the current attribute and
// the 4000 bytes of text video memory. Every program writes here; what
// reaches the host is drawn by a renderer (screen_terminal.h on a terminal,
// screen_transcript.h otherwise).
//
// Attributes: foreground bits 0-3, background bits 4-6, blink bit 7.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen_model.h"

// Empty screen, cursor at the top left, attribute 7, whole-screen window;
// the transcript renderer (selectScreenRenderer picks another afterwards);
// pending output is dropped.
void resetScreen();

void setTextAttribute(uint8_t attribute);
uint8_t textAttribute();
// As the CRT unit: a foreground of 16 or more sets (value mod 16) with the
// blink bit; a background is taken mod 8.
void setForegroundColour(int colour);
void setBackgroundColour(int colour);

// Writes through the console: CR to column 1 of the window, LF one row down
// (scrolling the window at its last row) without returning to column 1,
// BS one column back, BEL sounds; every other byte is a character written
// in the current attribute, wrapping at the window's right edge.
void writeChar(uint8_t ch);
void writeText(std::string_view text);
// text, then CR LF.
void writeLine(std::string_view text = {});

// Clears the window in the current attribute, cursor to its top left.
void clearWindow();
// Clears from the cursor to the window's right edge; the cursor stays.
void clearToEndOfLine();
// Screen coordinates, 1-based, inclusive; the cursor goes to the window's
// top left.
void setWindow(int left, int top, int right, int bottom);
// Window-relative, 1-based; ignored outside the window.
void gotoXY(int column, int row);
int whereX();
int whereY();

// The text video memory (segment B800h): character, attribute, 80 x 25
// cells row by row. Direct writes must be followed by
// videoMemoryChanged() so that the renderer shows them.
uint8_t* textVideoMemory();
void videoMemoryChanged();

// Hands pending output to the renderer (a prompt must be visible before a
// key is read).
void flushScreen();

// At program exit: the row holding the cursor goes to the transcript when
// it was written since it last went out.
void finishScreen();

// The cells, the cursor and the window as the renderers are handed them.
const ScreenState& screenState();

// Called by the renderer set-up (program.cpp): terminalRenderer() or
// transcriptRenderer().
void selectScreenRenderer(ScreenRenderer& renderer);
