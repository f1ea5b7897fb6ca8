/*
 * Draws a console row for an area and rewrites its tail as the work goes on. drawAreaLine keeps
 * the cursor's place behind the label in run.areaLine; showProgress and endAreaLine jump back
 * there, so outside quiet mode the line has to be drawn first. The open flag tells showAreaFault
 * whether to draw it again.
 */
#include "mailproc/area_line.h"

#include <cstdarg>
#include <string>

#include "mailproc/console.h"

void drawAreaLine(MailRun& run) {
  AreaLineState& line = run.areaLine;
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
  // A row the cursor came back to may still hold older text.
  clearToEndOfLine();
  line.open = true;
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

void endAreaLine(MailRun& run, const char* format, ...) {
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
  run.areaLine.open = false;
}

void showAreaFault(MailRun& run, std::string_view text, std::string_view detail) {
  showAreaError(run.log, text, detail);
  writeText("\r\n");
  // A new drawing takes new coordinates, so later progress lands on this row; after endAreaLine
  // the flag is false and nothing is redrawn.
  if (run.areaLine.open && !run.options.quiet) drawAreaLine(run);
}
