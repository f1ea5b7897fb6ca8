// A DOS date and time to the hundredth of a second, the parsing of the
// TALVENOR_CLOCK setting, and the packed time stamp of the file services.
// A leaf: the host set-up, the file services and every data file use it.
#pragma once

#include <cstdint>
#include <ctime>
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

// A DOS date and time stamp in the packed form of the file services.
struct DosFileTime {
  uint16_t date = 0;  // (year-1980)<<9 | month<<5 | day
  uint16_t time = 0;  // hour<<11 | minute<<5 | second/2
};

// The stamp of a host time (local time; years outside 1980-2107 are held
// to them), and the host time of a stamp.
DosFileTime dosFileTimeOf(time_t seconds);
time_t hostTimeOf(DosFileTime stamp);
