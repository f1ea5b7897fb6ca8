#include "mailproc/time_zone.h"

#include <cstdlib>
#include <ctime>
#include <string>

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

}  // namespace

namespace {

int64_t zoneSeconds(const DosDateTime& postedAt, int minute, int second) {
  std::tm fields{};
  fields.tm_year = postedAt.year - 1900;
  fields.tm_mon = postedAt.month - 1;
  fields.tm_mday = postedAt.day;
  fields.tm_hour = postedAt.hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // the rule decides whether daylight time is on
  return static_cast<int64_t>(std::mktime(&fields));
}

// Switching TZ makes the C library read the zone's rules afresh on every
// call, a good part of the cost of exporting a message. The rule gives one
// offset for a whole hour, unless the clocks change within it: the start
// of the hour is worked out once, and a time inside it is that start plus
// its minutes and seconds. An hour in which the clocks change is always
// worked out in full.
struct HourCache {
  bool valid = false;
  std::string zone;
  int year = 0, month = 0, day = 0, hour = 0;
  int64_t start = 0;
};

}  // namespace

uint32_t msgidSerial(const DosDateTime& postedAt) {
  static HourCache cache;
  const char* tz = std::getenv("TZ");
  std::string zone = tz ? tz : "";
  int64_t within = static_cast<int64_t>(postedAt.minute) * 60 + postedAt.second;
  if (cache.valid && cache.zone == zone && cache.year == postedAt.year &&
      cache.month == postedAt.month && cache.day == postedAt.day && cache.hour == postedAt.hour &&
      postedAt.minute >= 0 && postedAt.minute < 60 && postedAt.second >= 0 && postedAt.second < 60)
    return static_cast<uint32_t>(cache.start + within);
  DefaultTimeZone defaultZone;
  int64_t exact = zoneSeconds(postedAt, postedAt.minute, postedAt.second);
  int64_t start = zoneSeconds(postedAt, 0, 0);
  int64_t end = zoneSeconds(postedAt, 59, 59);
  cache.valid = end - start == 3599 && exact - start == within;
  if (cache.valid) {
    cache.zone = zone;
    cache.year = postedAt.year;
    cache.month = postedAt.month;
    cache.day = postedAt.day;
    cache.hour = postedAt.hour;
    cache.start = start;
  }
  return static_cast<uint32_t>(exact);
}
