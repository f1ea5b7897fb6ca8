// DOVRECAL.LOG: the run's record for the sysop. Found on the search path
// (the current directory, then PATH) or created in the current directory,
// appended to in text mode (each line ends CR LF). A run opens it with an
// empty line and the run line "--------  Mon 05 Feb 1996"; every later
// line starts with the time it was written, "hh:mm:ss  ". Nothing is
// written with -L / NO_LOG, and a log that cannot be opened only means a
// run without a log.
#pragma once

#include <string_view>

#include "mailproc/mail_run.h"

// Nothing with noLog (-L, NO_LOG): the log stays closed, and every write
// to a closed log is left out.
void openLog(MailLog& log, bool noLog);
// "hh:mm:ss  text" with the time taken now.
void writeLog(MailLog& log, std::string_view text);
void writeLogFormatted(MailLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void closeLog(MailLog& log);
bool logIsOpen(const MailLog& log);
