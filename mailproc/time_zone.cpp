#include "mailproc/time_zone.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr std::string_view DEFAULT_TIME_ZONE = "EST5EDT";

struct Cursor {
  std::string_view text;
  size_t at = 0;
  bool done() const { return at >= text.size(); }
  char peek() const { return done() ? '\0' : text[at]; }
};

bool parseZoneName(Cursor& c) {
  size_t begin = c.at;
  if (c.peek() == '<') {
    ++c.at;
    while (!c.done() && c.peek() != '>') ++c.at;
    if (c.done()) return false;
    ++c.at;
    return c.at - begin >= 5;  // "<" + at least 3 characters + ">"
  }
  while (!c.done() && std::isalpha(static_cast<unsigned char>(c.peek()))) ++c.at;
  return c.at - begin >= 3;
}

bool parseNumber(Cursor& c, int& value, int maxDigits) {
  size_t begin = c.at;
  value = 0;
  while (!c.done() && std::isdigit(static_cast<unsigned char>(c.peek())) &&
         c.at - begin < static_cast<size_t>(maxDigits)) {
    value = value * 10 + (c.peek() - '0');
    ++c.at;
  }
  return c.at > begin;
}

// [+-]hh[:mm[:ss]] as seconds; a sign is allowed only where signed is true.
bool parseTime(Cursor& c, int32_t& seconds, bool allowSign) {
  int sign = 1;
  if (allowSign && (c.peek() == '+' || c.peek() == '-')) {
    if (c.peek() == '-') sign = -1;
    ++c.at;
  }
  int hours = 0, minutes = 0, secs = 0;
  if (!parseNumber(c, hours, 3) || hours > 167) return false;
  if (c.peek() == ':') {
    ++c.at;
    if (!parseNumber(c, minutes, 2) || minutes > 59) return false;
    if (c.peek() == ':') {
      ++c.at;
      if (!parseNumber(c, secs, 2) || secs > 59) return false;
    }
  }
  seconds = sign * (hours * 3600 + minutes * 60 + secs);
  return true;
}

bool parseTransition(Cursor& c, TimeZoneTransition& transition) {
  transition = TimeZoneTransition{};
  if (c.peek() == 'M') {
    ++c.at;
    transition.kind = TimeZoneTransition::Kind::MonthWeekDay;
    if (!parseNumber(c, transition.month, 2) || transition.month < 1 || transition.month > 12)
      return false;
    if (c.peek() != '.') return false;
    ++c.at;
    if (!parseNumber(c, transition.week, 1) || transition.week < 1 || transition.week > 5)
      return false;
    if (c.peek() != '.') return false;
    ++c.at;
    if (!parseNumber(c, transition.weekday, 1) || transition.weekday > 6) return false;
  } else if (c.peek() == 'J') {
    ++c.at;
    transition.kind = TimeZoneTransition::Kind::JulianNoLeap;
    if (!parseNumber(c, transition.day, 3) || transition.day < 1 || transition.day > 365)
      return false;
  } else {
    transition.kind = TimeZoneTransition::Kind::JulianZero;
    if (!parseNumber(c, transition.day, 3) || transition.day > 365) return false;
  }
  if (c.peek() == '/') {
    ++c.at;
    if (!parseTime(c, transition.time, true)) return false;
  }
  return true;
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : DAYS[month - 1];
}

// Days from 1970-01-01 to a Gregorian date.
int64_t daysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// 0-based day of the year on which a transition falls.
int transitionDayOfYear(const TimeZoneTransition& t, int year) {
  switch (t.kind) {
    case TimeZoneTransition::Kind::JulianNoLeap:
      return t.day - 1 + (isLeapYear(year) && t.day >= 60 ? 1 : 0);
    case TimeZoneTransition::Kind::JulianZero:
      return t.day;
    case TimeZoneTransition::Kind::MonthWeekDay:
      break;
  }
  int64_t firstOfMonth = daysFromCivil(year, t.month, 1);
  int firstWeekday = static_cast<int>(((firstOfMonth % 7) + 7 + 4) % 7);  // 1970-01-01 Thursday
  int day = 1 + (t.weekday - firstWeekday + 7) % 7 + 7 * (t.week - 1);
  while (day > daysInMonth(year, t.month)) day -= 7;
  return static_cast<int>(daysFromCivil(year, t.month, day) - daysFromCivil(year, 1, 1));
}

int64_t hostLocalToUnixSeconds(const DosDateTime& local) {
  tzset();
  std::tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&fields));
}

}  // namespace

std::optional<TimeZoneRule> parsePosixTimeZone(std::string_view text) {
  Cursor c{text};
  TimeZoneRule rule;
  if (!parseZoneName(c)) return std::nullopt;
  if (!parseTime(c, rule.standardOffset, true)) return std::nullopt;
  if (c.done()) return rule;
  if (!parseZoneName(c)) return std::nullopt;
  rule.hasDaylight = true;
  rule.daylightOffset = rule.standardOffset - 3600;
  if (!c.done() && c.peek() != ',') {
    if (!parseTime(c, rule.daylightOffset, true)) return std::nullopt;
  }
  if (c.done()) {
    rule.start = {TimeZoneTransition::Kind::MonthWeekDay, 4, 1, 0, 0, 7200};
    rule.end = {TimeZoneTransition::Kind::MonthWeekDay, 10, 5, 0, 0, 7200};
    return rule;
  }
  if (c.peek() != ',') return std::nullopt;
  ++c.at;
  if (!parseTransition(c, rule.start)) return std::nullopt;
  if (c.peek() != ',') return std::nullopt;
  ++c.at;
  if (!parseTransition(c, rule.end)) return std::nullopt;
  if (!c.done()) return std::nullopt;
  return rule;
}

int64_t localToUnixSeconds(const DosDateTime& local, const TimeZoneRule& rule) {
  int64_t dayNumber = daysFromCivil(local.year, local.month, local.day);
  int64_t secondsOfDay = local.hour * 3600 + local.minute * 60 + local.second;
  int64_t wall = dayNumber * 86400 + secondsOfDay;
  int32_t offset = rule.standardOffset;
  if (rule.hasDaylight) {
    int64_t yearStart = daysFromCivil(local.year, 1, 1) * 86400;
    int64_t start =
        yearStart + transitionDayOfYear(rule.start, local.year) * 86400LL + rule.start.time;
    int64_t end = yearStart + transitionDayOfYear(rule.end, local.year) * 86400LL + rule.end.time;
    bool daylight = start < end ? (wall >= start && wall < end) : (wall >= start || wall < end);
    if (daylight) offset = rule.daylightOffset;
  }
  return wall + offset;
}

uint32_t msgidSerial(const DosDateTime& postedAt) {
  const char* tz = std::getenv("TZ");
  std::string_view text = tz != nullptr ? std::string_view(tz) : DEFAULT_TIME_ZONE;
  int64_t seconds;
  if (auto rule = parsePosixTimeZone(text)) {
    seconds = localToUnixSeconds(postedAt, *rule);
  } else {
    seconds = hostLocalToUnixSeconds(postedAt);
  }
  return static_cast<uint32_t>(seconds);
}
