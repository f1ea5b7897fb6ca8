/*
 * Writes coloured text by setting a shared current attribute first and the text after it, so a
 * colour stays in force until something sets another. Printf-style text is built in two ways:
 * formatMessage and fatalError cut it to a fixed buffer, while writeFormatted and formatList
 * measure it first and keep its full length. An area fault is wrapped into rows before the first
 * one is printed, and logged last; a fatal one is printed and ends the program.
 */
#include "mailproc/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "mailproc/log.h"
#include "platform/program.h"

namespace {
constexpr size_t MESSAGE_LIMIT = 255;

std::string formatArguments(const char* format, va_list arguments) {
  char text[MESSAGE_LIMIT + 1];
  std::vsnprintf(text, sizeof text, format, arguments);
  return text;
}
}  // namespace

void setForeground(int colour) {
  // With attribute 0x17, colour 0x8C gives 0x10 | 0x8C = 0x9C.
  setTextAttribute(static_cast<uint8_t>((textAttribute() & 0x70) | (colour & 0x8F)));
}

void writeInColour(uint8_t attribute, std::string_view text) {
  setTextAttribute(attribute);
  writeText(text);
}

void writeFormatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Formatting uses up a va_list, so the measuring pass runs on a copy and the second pass still
  // has the arguments.
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  writeText(text);
}

std::string formatList(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length is a formatting failure; it gives empty text, as a length of 0 does.
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

std::string formatMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatArguments(format, arguments);
  va_end(arguments);
  return text;
}

void fatalError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string message = formatArguments(format, arguments);
  va_end(arguments);
  writeInColour(15, "Error: ");
  writeInColour(140, message);
  writeText("\r\n");
  exitProgram(1);
}

std::vector<std::string> wrapAtBlanks(std::string_view text, size_t width, size_t lastWidth) {
  std::vector<std::string> rows(1);
  size_t at = 0;
  // Empty text still makes one pass and yields one empty row.
  while (at <= text.size()) {
    size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    std::string& row = rows.back();
    // The 1 is the joining blank. Blanks in a row give empty words, which keep the spacing inside
    // a row but add nothing at its start.
    if ((row.empty() ? 0 : row.size() + 1) + word.size() <= width) {
      if (!row.empty()) row += ' ';
      row.append(word);
      continue;
    }
    if (word.size() <= width) {
      rows.emplace_back(word);
      continue;
    }
    // A word longer than a row (a host path) fills the rows it needs.
    if (!row.empty() && row.size() + 1 < width) {
      row += ' ';
    } else if (!row.empty()) {
      rows.emplace_back();
    }
    // Asks rows.back() again, since the emplace_back above may have moved the rows that row refers
    // to. With width 10, "see" and a 15-character word, room is 6 and the other 9 characters start
    // a new row.
    size_t room = width - rows.back().size();
    rows.back().append(word.substr(0, room));
    for (word.remove_prefix(room); !word.empty(); word.remove_prefix(std::min(width, word.size())))
      rows.emplace_back(word.substr(0, width));
  }
  // The last row keeps room for what follows it.
  std::string& last = rows.back();
  if (last.size() > lastWidth) {
    // A blank exactly at lastWidth still counts, as the text before it just fits.
    size_t cut = last.rfind(' ', lastWidth);
    std::string rest = cut == std::string::npos ? last.substr(lastWidth) : last.substr(cut + 1);
    last.resize(cut == std::string::npos ? lastWidth : cut);
    rows.push_back(rest);
  }
  return rows;
}

void showAreaError(MailLog& log, std::string_view text, std::string_view detail) {
  std::string shown(text);
  if (!detail.empty()) shown += ": " + std::string(detail);
  // Rows of their own, each cleared behind its text, none reaching the
  // last column (where the console would move on to the next row by
  // itself).
  constexpr size_t INDENT = 6;
  constexpr size_t WIDTH = SCREEN_COLUMNS - 1 - INDENT;
  constexpr size_t END_MARK = 6;  // "   -  "
  std::vector<std::string> rows = wrapAtBlanks(shown, WIDTH, WIDTH - END_MARK);
  for (size_t k = 0; k < rows.size(); ++k) {
    writeInColour(4, k == 0 ? "\r\n  -   " : "\r\n      ");
    writeInColour(140, rows[k]);
    if (k + 1 == rows.size()) writeInColour(4, "   -  ");
    setTextAttribute(7);
    clearToEndOfLine();
  }
  // Leaves attribute 4 in force for whatever is written next.
  setTextAttribute(4);
  writeLog(log, text);
}
