/*
 * Keeps the run's log, a text file of time-stamped lines under a dated heading. openLog finds or
 * creates the file, and writeLogFormatted passes through writeLog, which adds the time. Whether
 * the file is open is the only state: while it is closed, writes and closing do nothing, so
 * callers need no check of their own.
 */
#include "mailproc/log.h"

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#include "mailproc/format/search_path.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

namespace {
// Index 0 is a filler, so months 1 to 12 index the table directly.
constexpr const char* MONTHS[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* WEEKDAYS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const char* monthName(int month) {
  return month >= 1 && month <= 12 ? MONTHS[month] : "???";
}
const char* weekdayName(int weekday) {
  return weekday >= 0 && weekday <= 6 ? WEEKDAYS[weekday] : "???";
}

// Write errors on the log are not reported: the log is a record for the
// sysop, never a reason to stop moving mail.
void writeLogText(MailLog& log, const std::string& text) {
  ignoreFailure(dosWriteText(log.file, text));
}
}  // namespace

void openLog(MailLog& log, bool noLog) {
  if (noLog) return;
  DosDateTime now = dosNow();
  std::string path = findOnPath("DOVRECAL.LOG").value_or("DOVRECAL.LOG");
  {
    if (!dosOpenAppend(log.file, path).ok()) {
      // A fresh DosFile reads as closed, which turns later writes into no-ops.
      log.file = DosFile{};
      return;
    }
  }
  char line[64];
  std::snprintf(line, sizeof line, "\n--------  %s %02d %s %d\n", weekdayName(now.weekday), now.day,
                monthName(now.month), now.year);
  writeLogText(log, line);
}

void writeLog(MailLog& log, std::string_view text) {
  if (!log.file.isOpen()) return;
  DosDateTime now = dosNow();
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d  ", now.hour, now.minute, now.second);
  std::string line = stamp;
  line.append(text);
  line.push_back('\n');
  writeLogText(log, line);
}

void writeLogFormatted(MailLog& log, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char text[512];
  // Text beyond 511 characters is cut here; writeLog itself sets no such limit.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  writeLog(log, text);
}

void closeLog(MailLog& log) {
  if (!log.file.isOpen()) return;
  dosCloseQuietly(log.file);
  log.file = DosFile{};
}

bool logIsOpen(const MailLog& log) {
  return log.file.isOpen();
}
