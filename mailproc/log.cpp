#include "mailproc/log.h"

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#include "mailproc/mail_options.h"
#include "mailproc/search_path.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/io_check.h"

namespace {
DosFile logFile;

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
void writeLogText(const std::string& text) {
  ignoreFailure(dosWriteText(logFile, text));
}
}  // namespace

void openLog() {
  if (mailOptions.noLog) return;
  DosDateTime now = dosNow();
  std::string path = findOnPath("DOVRECAL.LOG").value_or("DOVRECAL.LOG");
  {
    if (!dosOpenAppend(logFile, path).ok()) {
      logFile = DosFile{};
      return;
    }
  }
  char line[64];
  std::snprintf(line, sizeof line, "\n--------  %s %02d %s %d\n", weekdayName(now.weekday), now.day,
                monthName(now.month), now.year);
  writeLogText(line);
}

void writeLog(std::string_view text) {
  if (mailOptions.noLog || !logFile.isOpen()) return;
  DosDateTime now = dosNow();
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d  ", now.hour, now.minute, now.second);
  std::string line = stamp;
  line.append(text);
  line.push_back('\n');
  writeLogText(line);
}

void writeLogFormatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  writeLog(text);
}

void closeLog() {
  if (!logFile.isOpen()) return;
  dosCloseQuietly(logFile);
  logFile = DosFile{};
}

bool logIsOpen() {
  return logFile.isOpen();
}
