// The BBS's colour texts (bulletins and other display files): CP437 text in
// DOS lines, where the two bytes 0x03 and n switch the display to colour n.
// Split into lines of runs of one colour, ready for any renderer.
#pragma once

#include <vector>

#include "datafiles/bytes.h"

// The colour of text before any colour code; also colour 0.
constexpr int DEFAULT_COLOUR = 0;

struct ColourRun {
  int colour;  // DEFAULT_COLOUR, or 1 to 7
  Bytes text;  // the characters in CP437
};

using ColourLine = std::vector<ColourRun>;

// A colour code's second byte is the colour: a byte 0-9 or a character
// "0"-"9" gives that digit; the BBS's scheme has no colour above 7 that these
// texts use, so anything higher is shown as colour 7 (the brightest). A
// colour stays in force across line ends until the next code, as on the
// BBS's display. Lines end at CR LF, a lone CR or a lone LF; a Ctrl-Z (0x1A)
// ends the text as it does for DOS's TYPE. A 0x03 that ends the text is
// dropped. Every other byte, control bytes included, is a character of the
// text; the renderers show each as its CP437 glyph, so no byte of the file
// reaches a terminal as a control character.
std::vector<ColourLine> parseColourText(const Bytes& bytes);

// The fixed palette of the bulletin colours 1 to 7 (index 0: the default):
// 1 light blue, 2 light green, 3 light cyan, 4 light red, 5 light magenta,
// 6 yellow, 7 white.
extern const char* const BULLETIN_SGR[8];  // ANSI SGR parameters
extern const char* const BULLETIN_RGB[8];  // CSS colours, the VGA's values
