#include "mailproc/format/time_zone.h"

#include <algorithm>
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

// Seconds since 1 January 1970 of a date and time read as UTC (days from
// the civil calendar, proleptic Gregorian).
int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  int64_t days = era * 146097 + dayOfEra - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

std::tm localFields(const DosDateTime& at, int isDaylight) {
  std::tm fields{};
  fields.tm_year = at.year - 1900;
  fields.tm_mon = at.month - 1;
  fields.tm_mday = at.day;
  fields.tm_hour = at.hour;
  fields.tm_min = at.minute;
  fields.tm_sec = at.second;
  fields.tm_isdst = isDaylight;
  return fields;
}

// Whether the instant shows as the local time asked for.
bool showsAs(std::time_t instant, const DosDateTime& at) {
  std::tm shown{};
  localtime_r(&instant, &shown);
  return shown.tm_year == at.year - 1900 && shown.tm_mon == at.month - 1 &&
         shown.tm_mday == at.day && shown.tm_hour == at.hour && shown.tm_min == at.minute &&
         shown.tm_sec == at.second;
}

// The rule's instant of a local time. The C library resolves a local time
// that the clock passes twice by its last conversion, so the answer would
// depend on the messages before; here the earlier instant (daylight time)
// is taken, and a time the clock skips is read in the time before the move.
int64_t serialByRule(const DosDateTime& at) {
  DefaultTimeZone zone;
  std::tm standard = localFields(at, 0);
  std::tm daylight = localFields(at, 1);
  std::time_t asStandard = std::mktime(&standard);
  std::time_t asDaylight = std::mktime(&daylight);
  bool standardShows = showsAs(asStandard, at);
  bool daylightShows = showsAs(asDaylight, at);
  if (standardShows && daylightShows) return std::min(asStandard, asDaylight);
  if (daylightShows) return asDaylight;
  if (standardShows) return asStandard;
  return std::max(asStandard, asDaylight);
}

// The C library reads the zone file again whenever TZ changes, and TZ is
// set and unset around each serial, so a SCAN of many messages would read
// it once a message. The offset from UTC is kept per local hour instead,
// for an hour whose neighbours have the same offset: an hour in which the
// clock moves, or that is passed twice, goes to the rule each time.
class HourOffsets {
 public:
  int64_t serial(const DosDateTime& at) {
    const char* tz = std::getenv("TZ");
    std::string zone = tz ? tz : "";
    if (zone != zone_ || (tz == nullptr) != unset_) {
      offsets_.clear();
      zone_ = zone;
      unset_ = tz == nullptr;
    }
    int64_t hourStart = utcSeconds(at.year, at.month, at.day, at.hour, 0, 0);
    auto found = offsets_.find(hourStart);
    if (found == offsets_.end()) found = offsets_.emplace(hourStart, steadyOffset(at)).first;
    int64_t local = utcSeconds(at.year, at.month, at.day, at.hour, at.minute, at.second);
    return found->second ? local - *found->second : serialByRule(at);
  }

 private:
  static std::optional<int64_t> steadyOffset(const DosDateTime& at) {
    int64_t hourStart = utcSeconds(at.year, at.month, at.day, at.hour, 0, 0);
    std::optional<int64_t> offset;
    for (int64_t step : {-3600, 0, 3600}) {
      int64_t local = hourStart + step;
      std::time_t asUtc = static_cast<std::time_t>(local);
      std::tm fields{};
      gmtime_r(&asUtc, &fields);
      DosDateTime neighbour = at;
      neighbour.year = fields.tm_year + 1900;
      neighbour.month = fields.tm_mon + 1;
      neighbour.day = fields.tm_mday;
      neighbour.hour = fields.tm_hour;
      neighbour.minute = 0;
      neighbour.second = 0;
      int64_t thisOffset = local - serialByRule(neighbour);
      if (offset && *offset != thisOffset) return std::nullopt;
      offset = thisOffset;
    }
    return offset;
  }

  std::string zone_;
  bool unset_ = true;
  std::unordered_map<int64_t, std::optional<int64_t>> offsets_;
};

}  // namespace

uint32_t msgidSerial(const DosDateTime& postedAt) {
  static HourOffsets offsets;
  return static_cast<uint32_t>(offsets.serial(postedAt));
}
