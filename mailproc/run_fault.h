// How DOVRECAL reports what went wrong while it worked, one way for all of
// mailproc/: the text on the console and in the log, as DOVRECAL always
// showed an area's errors, and one line on standard error that names the
// operation and the host file, as the run-time error report of the other
// programs does, so that a cron mail tells which file failed. A run that
// met a fault still does the rest of its work, and then ends with
// EXIT_COMPLETED_WITH_FAULTS instead of 0.
//
//   dovrecal: Error occurred while writing AREA1.BRD: error 101: write
//   /srv/dos/c/BBS/MSGS/AREA1.BRD: No space left on device
//
// (one line).
#pragma once

#include <string_view>

#include "mailproc/mail_run.h"
#include "platform/dos_result.h"

// Exit codes of DOVRECAL beside 0 (a complete run) and 1 (the usage text,
// an invalid option letter, a fatal error).
constexpr int EXIT_COMPLETED_WITH_FAULTS = 2;
// Another run holds the installation's lock and did not end in time
// (run_lock.h).
constexpr int EXIT_LOCKED = 4;

// A fault inside an area, while its line is on the console: showAreaFault
// (the text on rows of its own, logged), the line on standard error, and
// the run counted as faulty. cause names the operation and the host path;
// when it is ok() (nothing below said why), the line has the text alone.
// Where standard error is the screen's own terminal (errorsShareTheScreen),
// the report is shown once: on the console, with what the line on standard
// error would add.
void reportAreaFault(MailRun& run, std::string_view text, const DosResult& cause);
// The same for a fault outside an area line (BOARDS.DAT, a command, a step
// of the journal): the console goes on on a new row.
void reportRunFault(MailRun& run, std::string_view text, const DosResult& cause);

// One line on standard error: the program's name, ": ", the text; the
// screen's pending output is handed out first, so the two streams read in
// order when they go to one place. Where standard error is the screen's
// own terminal, the line is written through the screen instead, on rows of
// its own.
void writeErrorLine(std::string_view text);
// The text of a cause for that line: "error 101: write /path: No space
// left on device"; empty for a result that is ok().
std::string describeCause(const DosResult& cause);

// The exit code of a run that got to its end.
int completedRunExitCode(const MailRun& run);
