// The console above the screen and the keyboard: line input with its echo,
// and pauses that let a terminal show what was written before them.
#pragma once

#include <cstddef>
#include <string>

// Line input as a DOS line read: echoes the characters, Backspace takes
// back the last one, Enter ends it and moves the cursor to the start of the
// next row. At most maxChars characters are kept.
std::string readLine(size_t maxChars = 255);

// Waits ms milliseconds, and only when the console is a terminal (off a
// terminal a pause only costs time); what was written before is shown first.
void delayMilliseconds(int ms);
