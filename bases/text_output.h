// Texts of the bases on a terminal, in a pipe and in JSON. Names, subjects
// and message texts come from the network and may hold any byte; each byte
// is shown as its CP437 glyph (the PC's own picture of it, as the BBS shows
// it), so no byte of a base ever reaches a terminal as a control, and every
// text given out is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

// Every byte as its CP437 glyph in UTF-8 (byte 0 as a blank), LF too: a
// name, a subject or a report line stays on its line.
std::string displayField(std::string_view cp437);
// A CP437 text cut or padded with blanks to width columns (a glyph is one
// column), as displayField gives it.
std::string displayColumn(std::string_view cp437, size_t width);
// A JSON string of the glyphs: quoted, with " and \ escaped.
std::string jsonString(std::string_view cp437);
// Writes out on standard output; fails naming standard output when it
// cannot (a full disk must not pass for a whole listing).
void writeStandardOutput(const std::string& out);
