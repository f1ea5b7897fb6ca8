// A DOS date and time to the hundredth of a second, and the parsing of the
// TALVENOR_CLOCK setting. A leaf: the host set-up and every data file use it.
#pragma once

#include <optional>
#include <string>

struct DosDateTime {
  int year = 1980;
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int weekday = 2;  // 0 Sunday - 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// Parses "YYYY-MM-DD hh:mm:ss" or "YYYY-MM-DD hh:mm:ss.cc"; the weekday is
// computed.
std::optional<DosDateTime> parseClockSetting(const std::string& text);

// 0 Sunday - 6 Saturday, Gregorian calendar.
int weekdayOf(int year, int month, int day);
