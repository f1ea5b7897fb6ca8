#include "platform/dos_date_time.h"

#include <algorithm>

int weekdayOf(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  // A date read from a damaged record may carry month 0 or 13 to 15: the
  // month still picks an offset, never one outside the table.
  int weekday =
      (year + year / 4 - year / 100 + year / 400 + offsets[((month - 1) % 12 + 12) % 12] + day) % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

namespace {
// A field of exactly `width` digits at text[at], followed by `separator`
// (0: the end of the text).
bool digitsAt(const std::string& text, size_t at, size_t width, char separator, int& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (separator == 0) return at + width == text.size();
  return at + width < text.size() && text[at + width] == separator;
}

int daysInMonth(int year, int month) {
  static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : DAYS[month - 1];
}
}  // namespace

// Exactly "YYYY-MM-DD hh:mm:ss" or "YYYY-MM-DD hh:mm:ss.cc": a setting
// with anything more, less or out of range is refused rather than read
// as some other time.
std::optional<DosDateTime> parseClockSetting(const std::string& text) {
  DosDateTime t;
  bool withHundredths = text.size() == 22;
  if (text.size() != 19 && !withHundredths) return std::nullopt;
  if (!digitsAt(text, 0, 4, '-', t.year) || !digitsAt(text, 5, 2, '-', t.month) ||
      !digitsAt(text, 8, 2, ' ', t.day) || !digitsAt(text, 11, 2, ':', t.hour) ||
      !digitsAt(text, 14, 2, ':', t.minute) ||
      !digitsAt(text, 17, 2, withHundredths ? '.' : 0, t.second) ||
      (withHundredths && !digitsAt(text, 20, 2, 0, t.hundredths)))
    return std::nullopt;
  if (t.year < 1900 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > daysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  t.weekday = weekdayOf(t.year, t.month, t.day);
  return t;
}

DosFileTime dosFileTimeOf(time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  DosFileTime stamp;
  int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  stamp.date =
      static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  stamp.time =
      static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return stamp;
}

time_t hostTimeOf(DosFileTime stamp) {
  std::tm local{};
  local.tm_year = (stamp.date >> 9) + 80;
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  local.tm_isdst = -1;
  return mktime(&local);
}
