// talvenor-base read: one message, its header and its text, as colour
// lines for talvenor-view's renderers, so that the terminal, the plain
// text and the HTML page are one rendering of one set of lines.
//
// A text line starts in the area's normal colour; a colour code in it (the
// byte 3 or "^", then a colour digit) switches the colour, and the digit
// shows as the viewer's colour of that number (above 7: 7).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bases/base_site.h"
#include "datafiles/bytes.h"
#include "viewer/colour_text.h"

struct MessagePage {
  std::vector<ColourLine> lines;
  std::string title;  // for the HTML page: "GENERAL #3: subject", CP437
};

// The message of number (from 1) in the area; fails when there is none.
MessagePage readMessagePage(const BoardSite& site, const BaseArea& area, uint32_t number);

// The line records of a text as colour lines, each begun in normalColour;
// a text that stops being line records ends the lines there.
std::vector<ColourLine> messageTextLines(const uint8_t* text, size_t length, uint8_t normalColour);
