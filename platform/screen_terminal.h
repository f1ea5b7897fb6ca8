// The renderer for a terminal. A program starts line-oriented: what it writes
// goes through at once below the shell prompt and stays in the scroll-back,
// with relative cursor moves and line feeds only. Once it clears the screen,
// sets a smaller window or writes video memory directly, it works
// full-screen: the terminal shows the 80 x 25 screen from its top left and
// each flush draws the cells that changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_model.h"

ScreenRenderer& terminalRenderer();

// The SGR sequence for a PC attribute (exposed for tests).
std::string terminalAttributeSequence(uint8_t attribute);

// Called once as the terminal turns full-screen, before anything of the
// full-screen picture is drawn (terminal_size.h); none when nullptr.
void setBeforeFullScreen(void (*step)());
