// What a function tells about each area and about the whole walk: the
// area line on the console (left out in quiet mode), the area's log line
// (written in quiet mode too) and the totals.
#include "mailproc/area_report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/log.h"

namespace {
void writeAreaLine(AreaLineState& line) {
  writeInColour(3, "Area: ");
  setTextAttribute(11);
  writeFormatted("%-8s  ", line.name.c_str());
  writeInColour(2, "Type: ");
  setTextAttribute(10);
  writeFormatted("%-9s  ", line.type.c_str());
  writeInColour(6, line.label);
  line.resultColumn = whereX();
  line.resultRow = whereY();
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

void beginAreaLine(MailRun& run, const AreaContext& context, std::string_view functionLabel) {
  run.areaLine.name = context.name;
  run.areaLine.type = areaTypeLabel(context);
  run.areaLine.label = functionLabel;
  if (run.options.quiet) return;
  writeAreaLine(run.areaLine);
}

void showAreaFault(MailRun& run, std::string_view text) {
  showAreaError(run.log, text);
  // The fault keeps its own line: the area's progress and result go on
  // below it instead of back on the line above, where they would leave the
  // fault to be written over by the next area's line (and, once the screen
  // scrolls, the remembered place would be the fault's own line).
  writeText("\r\n");
  if (!run.options.quiet) writeAreaLine(run.areaLine);
}

void showProgress(const MailRun& run, const char* format, ...) {
  if (run.options.quiet) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  gotoXY(run.areaLine.resultColumn, run.areaLine.resultRow);
  writeText(text);
  clearToEndOfLine();
}

void endAreaLine(const MailRun& run, const char* format, ...) {
  if (run.options.quiet) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  gotoXY(run.areaLine.resultColumn, run.areaLine.resultRow);
  // A result shorter than "Scanning..." (RESET's "Message #1") must not
  // leave the tail of it standing behind.
  clearToEndOfLine();
  setTextAttribute(14);
  writeText(text);
}

void logArea(MailRun& run, const char* format, int count, ...) {
  const int16_t level = run.options.logLevel;
  if (level <= 0 || (level != 2 && count <= 0)) return;
  va_list arguments;
  va_start(arguments, count);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  writeLog(run.log, text);
}

void logAreaAlways(MailRun& run, const char* format, ...) {
  if (run.options.logLevel <= 0) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatList(format, arguments);
  va_end(arguments);
  writeLog(run.log, text);
}

void runFunctionFrame(MailRun& run, const char* heading,
                      const std::function<void(AreaContext&)>& workOnArea) {
  writeText("\r\n");
  if (run.options.quiet) writeInColour(2, heading);
  rewindAreas(run);
  AreaContext context;
  while (readNextArea(run, context)) {
    if (isAreaSelected(run.options, context)) workOnArea(context);
  }
}

void finishFunction(MailRun& run, const char* consoleFormat, const char* logFormat, ...) {
  va_list arguments;
  va_start(arguments, logFormat);
  va_list copy;
  va_copy(copy, arguments);
  std::string consoleText = formatList(consoleFormat, arguments);
  std::string logText = formatList(logFormat, copy);
  va_end(copy);
  va_end(arguments);
  setTextAttribute(15);
  if (!run.options.quiet) writeText("\r\n");
  writeText(consoleText);
  writeLog(run.log, logText);
}
