#include "mailproc/time_zone.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

constexpr const char* DEFAULT_TIME_ZONE = "EST5EDT";

// Sets TZ to the DOS default while the serial is worked out when it is not
// set, and unsets it again, so the program's own clock and the host file
// times stay in the host's zone.
class DefaultTimeZone {
 public:
  DefaultTimeZone() : set_(std::getenv("TZ") == nullptr) {
    if (set_) setenv("TZ", DEFAULT_TIME_ZONE, 1);
    tzset();
  }
  ~DefaultTimeZone() {
    if (set_) {
      unsetenv("TZ");
      tzset();
    }
  }
  DefaultTimeZone(const DefaultTimeZone&) = delete;
  DefaultTimeZone& operator=(const DefaultTimeZone&) = delete;

 private:
  bool set_;
};

// The rule is worked out for each hour once. Switching TZ to the default
// and back makes the C library read its zone files again, twice per
// message, where a SCAN of many messages posted within a few hours needs
// the rule a few times. An hour in which every second exists exactly once
// (no change of the clock inside it, nor within two hours either side of
// it, where a change could make a time of it occur twice) is kept as the
// UTC seconds of its start; any other hour, and any field out of its
// range, is left to mktime each time.
struct HourRule {
  bool regular = false;
  int64_t start = 0;
};

struct RuleMemo {
  bool built = false;
  std::optional<std::string> zone;  // the TZ it holds for (none: unset)
  std::unordered_map<uint64_t, HourRule> hours;
};

RuleMemo memo;

constexpr size_t MAX_HOURS_KEPT = 100000;

std::tm localFields(const DosDateTime& postedAt, int minute, int second) {
  std::tm fields{};
  fields.tm_year = postedAt.year - 1900;
  fields.tm_mon = postedAt.month - 1;
  fields.tm_mday = postedAt.day;
  fields.tm_hour = postedAt.hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // the rule decides whether daylight time is on
  return fields;
}

// Whether the instant shows as the local time given, at the UTC offset.
bool showsAs(time_t instant, const std::tm& wanted, long offset) {
  std::tm shown{};
  if (!localtime_r(&instant, &shown)) return false;
  return shown.tm_year == wanted.tm_year && shown.tm_mon == wanted.tm_mon &&
         shown.tm_mday == wanted.tm_mday && shown.tm_hour == wanted.tm_hour &&
         shown.tm_min == wanted.tm_min && shown.tm_sec == wanted.tm_sec &&
         shown.tm_gmtoff == offset;
}

long offsetAt(time_t instant) {
  std::tm shown{};
  return localtime_r(&instant, &shown) ? shown.tm_gmtoff : LONG_MIN;
}

// Under the zone: the hour of postedAt.
HourRule ruleOfHour(const DosDateTime& postedAt) {
  constexpr time_t HOUR = 3600;
  std::tm first = localFields(postedAt, 0, 0);
  std::tm last = localFields(postedAt, 59, 59);
  std::tm normalised = first;
  time_t start = std::mktime(&normalised);
  long offset = offsetAt(start);
  HourRule rule;
  rule.start = static_cast<int64_t>(start);
  rule.regular = showsAs(start, first, offset) && showsAs(start + HOUR - 1, last, offset) &&
                 offsetAt(start - 2 * HOUR) == offset && offsetAt(start + 3 * HOUR) == offset;
  return rule;
}

uint64_t hourKey(const DosDateTime& postedAt) {
  return ((static_cast<uint64_t>(static_cast<uint32_t>(postedAt.year)) * 16 +
           static_cast<uint64_t>(postedAt.month & 15)) *
              32 +
          static_cast<uint64_t>(postedAt.day & 31)) *
             32 +
         static_cast<uint64_t>(postedAt.hour & 31);
}

bool inRange(const DosDateTime& postedAt) {
  return postedAt.month >= 1 && postedAt.month <= 12 && postedAt.day >= 1 && postedAt.day <= 31 &&
         postedAt.hour >= 0 && postedAt.hour <= 23 && postedAt.minute >= 0 &&
         postedAt.minute <= 59 && postedAt.second >= 0 && postedAt.second <= 59;
}

}  // namespace

uint32_t msgidSerial(const DosDateTime& postedAt) {
  const char* tz = std::getenv("TZ");
  std::optional<std::string> zone;
  if (tz != nullptr) zone = tz;
  if (!memo.built || memo.zone != zone || memo.hours.size() >= MAX_HOURS_KEPT) {
    memo.hours.clear();
    memo.zone = zone;
    memo.built = true;
  }
  if (!inRange(postedAt)) {
    DefaultTimeZone defaultZone;
    std::tm fields = localFields(postedAt, postedAt.minute, postedAt.second);
    return static_cast<uint32_t>(static_cast<int64_t>(std::mktime(&fields)));
  }
  uint64_t key = hourKey(postedAt);
  auto kept = memo.hours.find(key);
  if (kept == memo.hours.end()) {
    DefaultTimeZone defaultZone;
    kept = memo.hours.emplace(key, ruleOfHour(postedAt)).first;
  }
  if (kept->second.regular) {
    return static_cast<uint32_t>(kept->second.start + postedAt.minute * 60 + postedAt.second);
  }
  DefaultTimeZone defaultZone;
  std::tm fields = localFields(postedAt, postedAt.minute, postedAt.second);
  return static_cast<uint32_t>(static_cast<int64_t>(std::mktime(&fields)));
}
