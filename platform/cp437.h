// The PC's character set (code page 437) on a UTF-8 host: every byte,
// control range included, is a glyph on the PC text screen (0x10 is the
// right-pointing triangle, 0xC4 the horizontal line), so every byte has a
// character here too.
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point of a CP437 byte (0x00 gives U+0000).
char32_t cp437ToUnicode(uint8_t byte);

// Appends the byte's character in UTF-8; byte 0 (an empty cell) appends a
// blank.
void appendCp437AsUtf8(std::string& out, uint8_t byte);

// The CP437 byte of a Unicode character, or -1 when the PC has none (a key
// typed on a UTF-8 terminal).
int unicodeToCp437(char32_t c);
