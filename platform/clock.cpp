#include "platform/clock.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/host.h"
#include "platform/screen.h"

int weekdayOf(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  // A date read from a damaged record may carry month 0 or 13 to 15: the
  // month still picks an offset, never one outside the table.
  int weekday =
      (year + year / 4 - year / 100 + year / 400 + offsets[((month - 1) % 12 + 12) % 12] + day) % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

std::optional<DosDateTime> parseClockSetting(const std::string& text) {
  DosDateTime t;
  char tail = 0;
  int fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d%c", &t.year, &t.month, &t.day,
                           &t.hour, &t.minute, &t.second, &t.hundredths, &tail);
  if (fields == 6) {
    t.hundredths = 0;
  } else if (fields != 7) {
    return std::nullopt;
  }
  if (t.year < 1900 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
      t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 ||
      t.hundredths < 0 || t.hundredths > 99) {
    return std::nullopt;
  }
  t.weekday = weekdayOf(t.year, t.month, t.day);
  return t;
}

DosDateTime dosNow() {
  if (hostSetup().fixedClock) return *hostSetup().fixedClock;
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  DosDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.weekday = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(now.tv_usec / 10000);
  return t;
}

void delayMilliseconds(int ms) {
  if (!hostSetup().outputIsTerminal || ms <= 0) return;
  // What was written before the pause must be seen during it.
  flushScreen();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
