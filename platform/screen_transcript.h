// The plain transcript, for standard output that is not a terminal (a pipe,
// a file, cron): each screen row goes out as a line of UTF-8 text when the
// cursor leaves it by a line feed or by wrapping, and the row holding the
// cursor goes out before a clear and at exit if it was written into since it
// last went out. Colours, clears, cursor moves and the bell leave no trace,
// and neither does a row drawn only straight into video memory (SETUP's
// title): it was never a line of output. A row written through the console
// goes out as the screen shows it, whatever was drawn into it before.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_model.h"

ScreenRenderer& transcriptRenderer();

// A row as the transcript writes it: blanks for byte 0, trailing blanks
// removed, no line end.
std::string transcriptRowText(const ScreenState& screen, int row);
