// What a function tells about each area and about the whole walk: the
// area line on the console (left out in quiet mode), the area's log line
// (written in quiet mode too) and the totals.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/log.h"
#include "mailproc/mail_options.h"

namespace {
// Where the progress and the result of the current area line go.
int resultColumn = 1;
int resultRow = 1;
// The current area line's name, type and function label, to begin it
// again below a fault reported in the middle of the area.
std::string lineName;
std::string lineType;
std::string lineLabel;

void writeAreaLine() {
  writeInColour(3, "Area: ");
  setTextAttribute(11);
  writeFormatted("%-8s  ", lineName.c_str());
  writeInColour(2, "Type: ");
  setTextAttribute(10);
  writeFormatted("%-9s  ", lineType.c_str());
  writeInColour(6, lineLabel);
  resultColumn = whereX();
  resultRow = whereY();
  writeInColour(7, "Scanning...");
}

std::string formatList(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}
}  // namespace

void beginAreaLine(const AreaContext& context, std::string_view functionLabel) {
  lineName = context.name;
  lineType = areaTypeLabel(context);
  lineLabel = functionLabel;
  if (mailOptions.quiet) return;
  writeAreaLine();
}

void showAreaFault(std::string_view text) {
  showAreaError(text);
  // The fault keeps its own line: the area's progress and result go on
  // below it instead of back on the line above, where they would leave the
  // fault to be written over by the next area's line (and, once the screen
  // scrolls, the remembered place would be the fault's own line).
  writeText("\r\n");
  if (!mailOptions.quiet) writeAreaLine();
}

void showProgress(const char* format, ...) {
  if (mailOptions.quiet) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  gotoXY(resultColumn, resultRow);
  writeText(text);
  clearToEndOfLine();
}

void endAreaLine(const char* format, ...) {
  if (mailOptions.quiet) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  gotoXY(resultColumn, resultRow);
  // A result shorter than "Scanning..." (RESET's "Message #1") must not
  // leave the tail of it standing behind.
  clearToEndOfLine();
  setTextAttribute(14);
  writeText(text);
}

void logArea(const char* format, int count, ...) {
  if (mailOptions.logLevel <= 0 || (mailOptions.logLevel != 2 && count <= 0)) return;
  va_list arguments;
  va_start(arguments, count);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  writeLog(text);
}

void logAreaAlways(const char* format, ...) {
  if (mailOptions.logLevel <= 0) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  writeLog(text);
}

void runFunctionFrame(const char* heading, const std::function<void(AreaContext&)>& workOnArea) {
  writeText("\r\n");
  if (mailOptions.quiet) writeInColour(2, heading);
  rewindAreas();
  AreaContext context;
  while (readNextArea(context)) {
    if (isAreaSelected(context)) workOnArea(context);
  }
}

void finishFunction(const char* consoleFormat, const char* logFormat, ...) {
  va_list arguments;
  va_start(arguments, logFormat);
  va_list copy;
  va_copy(copy, arguments);
  std::string consoleText = formatList(consoleFormat, arguments);
  std::string logText = formatList(logFormat, copy);
  va_end(copy);
  va_end(arguments);
  setTextAttribute(15);
  if (!mailOptions.quiet) writeText("\r\n");
  writeText(consoleText);
  writeLog(logText);
}
