// DOVRECAL's console: coloured text on the PC screen in the current text
// attribute (platform/screen.h setTextAttribute / textAttribute), written
// with the console's control characters, so a new line is "\r\n".
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mailproc/mail_run.h"
#include "platform/screen.h"

// Keeps the background (bits 4-6) and takes the foreground and the blink
// bit (bits 0-3 and 7) from colour.
void setForeground(int colour);

void writeInColour(uint8_t attribute, std::string_view text);

// printf-style write in the current attribute.
void writeFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style text of any length, from a va_list.
std::string formatList(const char* format, va_list arguments);

// printf-style text, at most 255 characters.
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Error: " in attribute 15, the message (at most 255 characters) and
// "\r\n" in attribute 140, exit code 1.
[[noreturn]] void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A non-fatal fault inside an area walk: shown on the console in red
// ("\r\n  -   ", the text in attribute 140, "   -  ") and logged. The
// shown text (with ": " and detail, when given: what standard error would
// say) goes on rows of its own, wrapped at its blanks within the row and
// each row cleared behind it, continued rows indented as the first; the
// log has the text alone. The cursor stays behind "   -  ".
void showAreaError(MailLog& log, std::string_view text, std::string_view detail = {});

// text in rows of at most width characters, broken at its blanks (a word
// longer than a row cut at the row's end); the last row at most
// lastWidth.
std::vector<std::string> wrapAtBlanks(std::string_view text, size_t width, size_t lastWidth);
