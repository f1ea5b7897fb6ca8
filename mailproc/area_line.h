// The area line of the console, "Area: NAME      Type: EchoMail   Inbound: ",
// with the place behind it where the area's progress and result go, and
// the rows of a report that breaks into it. It draws from the state in
// MailRun::areaLine alone and calls nothing of the area walk or of the
// fault count, so both can use it (area_report.h fills the line from an
// area; run_fault.h counts a fault and says it on standard error).
#pragma once

#include <string_view>

#include "mailproc/mail_run.h"

// Draws run.areaLine (its name, type and label set) from column 1 of the
// cursor's row, remembers the place after the label, writes "Scanning..."
// there and clears the rest of the row; the line is open until its
// result. Not in quiet mode.
void drawAreaLine(MailRun& run);
// Progress text at the remembered place, rest of the line cleared.
void showProgress(const MailRun& run, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The result at the remembered place in attribute 14 (the rest of the
// line cleared first), e.g.
// endAreaLine(run, "%d of %d messages\r\n", handled, found); the line is
// closed.
void endAreaLine(MailRun& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A report met in the middle of an area or between areas (a message that
// could not be written, one that waits): showAreaError (console and log,
// the detail on the console only), then the row is ended and, when an area
// line is open, the area line is drawn again below it. So the report
// stays whole on the screen and in a transcript: the area's progress and
// result go on below it, never back on the rows above, where they would
// leave the report to be written over.
void showAreaFault(MailRun& run, std::string_view text, std::string_view detail = {});
