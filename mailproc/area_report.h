// The report of each area and of a function's totals on the console and
// in the log, and the frame that walks the selected areas for a function.
#pragma once

#include <functional>
#include <string_view>

#include "mailproc/area_line.h"
#include "mailproc/area_walk.h"
#include "mailproc/mail_run.h"

// --- Report of an area (console; nothing in quiet mode) --------------------

// "Area: NAME      Type: EchoMail   " + functionLabel, then "Scanning...";
// the place after the label is remembered for the progress and the result
// (area_line.h: showProgress, endAreaLine, showAreaFault).
void beginAreaLine(MailRun& run, const AreaContext& context, std::string_view functionLabel);
// The area's log line, e.g. logArea(run, "Inbound - %s: %d of %d messages",
// tossed, name, tossed, found): written when logLevel > 0 and (logLevel
// = 2 or count > 0).
void logArea(MailRun& run, const char* format, int count, ...);
// The same for RESET, whose area lines are logged whenever logLevel > 0.
void logAreaAlways(MailRun& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// --- The frame of a function -----------------------------------------------

// "\r\n"; in quiet mode the heading in attribute 2 (e.g. "Tossing inbound
// messages...\r\n"); then the walk from the first record, calling
// workOnArea for every selected area. The function adds up its totals in
// workOnArea and ends with finishFunction.
void runFunctionFrame(MailRun& run, const char* heading,
                      const std::function<void(AreaContext&)>& workOnArea);

// Attribute 15, "\r\n" unless quiet, the console totals line, and the log
// totals line; both formats take the same arguments, e.g.
// finishFunction(run, "Inbound totals: %d of %d messages tossed\r\n",
//                "Inbound - Totals: %d of %d messages tossed", tossed, found).
void finishFunction(MailRun& run, const char* consoleFormat, const char* logFormat, ...);
