#include "mailproc/console.h"

#include <cstdarg>
#include <cstdio>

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
  setTextAttribute(static_cast<uint8_t>((textAttribute() & 0x70) | (colour & 0x8F)));
}

void writeInColour(uint8_t attribute, std::string_view text) {
  setTextAttribute(attribute);
  writeText(text);
}

void writeFormatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  writeText(text);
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

void showAreaError(MailLog& log, std::string_view text) {
  writeInColour(4, "\r\n  -   ");
  writeInColour(140, text);
  writeInColour(4, "   -  ");
  writeLog(log, text);
}
