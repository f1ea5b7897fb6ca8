// What a function tells about each area and about the whole walk: the
// area line on the console (left out in quiet mode), the area's log line
// (written in quiet mode too) and the totals.
#include "mailproc/area_report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "mailproc/area_line.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/log.h"

void beginAreaLine(MailRun& run, const AreaContext& context, std::string_view functionLabel) {
  run.areaLine.name = context.name;
  run.areaLine.type = areaTypeLabel(context);
  run.areaLine.label = functionLabel;
  run.areaLine.open = false;
  if (run.options.quiet) return;
  drawAreaLine(run);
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
  run.areaLine.open = false;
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
  // The row may hold older text (a report that ran over several rows).
  clearToEndOfLine();
  writeText(consoleText);
  writeLog(run.log, logText);
}
