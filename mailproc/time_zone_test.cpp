#include "mailproc/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

DosDateTime at(int year, int month, int day, int hour, int minute, int second) {
  DosDateTime when;
  when.year = year;
  when.month = month;
  when.day = day;
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return when;
}

// Sets TZ for its lifetime (unset when value is null).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* value) {
    const char* old = std::getenv("TZ");
    if (old != nullptr) previous_ = old;
    if (value != nullptr) {
      setenv("TZ", value, 1);
    } else {
      unsetenv("TZ");
    }
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> previous_;
};

// Expected serials are the UTC seconds of each instant, worked out apart
// from this code (date -u -d '1996-02-05 18:45:30' +%s is 0x3116504a).
TEST(TimeZoneTest, SerialUnderEasternTimeWhenTzIsUnset) {
  ScopedTimeZone tz(nullptr);
  EXPECT_EQ(0x3116504au, msgidSerial(at(1996, 2, 5, 13, 45, 30)));  // EST, UTC-5
  EXPECT_EQ(0x31dbea80u, msgidSerial(at(1996, 7, 4, 12, 0, 0)));    // EDT, UTC-4
}

TEST(TimeZoneTest, DaylightTimeFromFirstSundayOfAprilToLastSundayOfOctober) {
  ScopedTimeZone tz("EST5EDT");
  // 7 April 1996 is the first Sunday of April, 27 October the last of October.
  EXPECT_EQ(0x316767efu, msgidSerial(at(1996, 4, 7, 1, 59, 59)));    // still EST
  EXPECT_EQ(0x316767f0u, msgidSerial(at(1996, 4, 7, 3, 0, 0)));      // EDT
  EXPECT_EQ(0x3272fa5fu, msgidSerial(at(1996, 10, 27, 1, 59, 59)));  // still EDT
  EXPECT_EQ(0x32730870u, msgidSerial(at(1996, 10, 27, 2, 0, 0)));    // EST again
}

TEST(TimeZoneTest, PosixRuleFromTz) {
  ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(0x66827e20u, msgidSerial(at(2024, 7, 1, 12, 0, 0)));  // CEST, UTC+2
}

TEST(TimeZoneTest, UtcAndFixedOffsets) {
  {
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(0x3116504au, msgidSerial(at(1996, 2, 5, 18, 45, 30)));
  }
  ScopedTimeZone tz("<+0530>-5:30");
  EXPECT_EQ(0x3116504au, msgidSerial(at(1996, 2, 6, 0, 15, 30)));
}

TEST(TimeZoneTest, SerialKeepsTheLow32Bits) {
  ScopedTimeZone tz("EST5EDT");
  // 2106-02-07 06:28:16 UTC is exactly 2^32 seconds.
  EXPECT_EQ(0u, msgidSerial(at(2106, 2, 7, 1, 28, 16)));
}

TEST(TimeZoneTest, DifferentDatesGiveDifferentSerials) {
  ScopedTimeZone tz(nullptr);
  EXPECT_NE(msgidSerial(at(1996, 2, 5, 13, 45, 30)), msgidSerial(at(1996, 2, 5, 13, 45, 31)));
  EXPECT_NE(msgidSerial(at(1996, 2, 5, 13, 45, 30)), msgidSerial(at(1996, 2, 6, 13, 45, 30)));
}

TEST(TimeZoneTest, AnUnsetTzStaysUnsetForTheProgramsOwnClock) {
  ScopedTimeZone tz(nullptr);
  msgidSerial(at(1996, 2, 5, 13, 45, 30));
  EXPECT_EQ(nullptr, std::getenv("TZ"));
}

// The C library's own answer for a local time under the TZ in force, or
// nothing where that answer is not one instant: a time that the change of
// the clock skips, or one that it makes occur twice.
std::optional<uint32_t> libraryInstant(const DosDateTime& when) {
  auto instant = [&when](int isDst, time_t& result) {
    std::tm fields{};
    fields.tm_year = when.year - 1900;
    fields.tm_mon = when.month - 1;
    fields.tm_mday = when.day;
    fields.tm_hour = when.hour;
    fields.tm_min = when.minute;
    fields.tm_sec = when.second;
    fields.tm_isdst = isDst;
    result = std::mktime(&fields);
    std::tm shown{};
    localtime_r(&result, &shown);
    return shown.tm_hour == when.hour && shown.tm_min == when.minute &&
           shown.tm_sec == when.second && shown.tm_mday == when.day;
  };
  time_t standard = 0, daylight = 0;
  bool asStandard = instant(0, standard), asDaylight = instant(1, daylight);
  if (asStandard && asDaylight && standard != daylight) return std::nullopt;
  if (asStandard) return static_cast<uint32_t>(static_cast<int64_t>(standard));
  if (asDaylight) return static_cast<uint32_t>(static_cast<int64_t>(daylight));
  return std::nullopt;
}

// Over a whole year, in steps that visit every hour at odd minutes, the
// serial is the C library's instant, also in the hours around each change
// of the clock (by an hour, by half an hour, at odd offsets, with leap
// seconds), whichever hour was asked first.
TEST(TimeZoneTest, EveryTimeOfAYearGivesTheLibrarysInstantAroundEachClockChange) {
  struct Case {
    const char* zone;      // nullptr: TZ unset, the serial follows EST5EDT
    const char* ruleZone;  // the TZ that gives the library's answer
    int year;
  } cases[] = {
      {nullptr, "EST5EDT", 1996},
      {"Europe/Berlin", "Europe/Berlin", 2024},
      {"Australia/Lord_Howe", "Australia/Lord_Howe", 2024},
      {"America/St_Johns", "America/St_Johns", 1996},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3", 2024},
      {"right/UTC", "right/UTC", 2016},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<DosDateTime, uint32_t>> expected;
    {
      ScopedTimeZone rule(c.ruleZone);
      tzset();
      for (int64_t second = 0; second < 366 * 86400; second += 17 * 60 + 13) {
        std::tm fields{};
        fields.tm_year = c.year - 1900;
        fields.tm_mday = 1;
        fields.tm_sec = static_cast<int>(second % 60);
        fields.tm_min = static_cast<int>(second / 60 % 60);
        fields.tm_hour = static_cast<int>(second / 3600 % 24);
        fields.tm_mday = 1 + static_cast<int>(second / 86400);
        fields.tm_isdst = 0;
        timegm(&fields);  // normalises the day of the year into month and day
        if (fields.tm_year != c.year - 1900) break;
        DosDateTime when = at(c.year, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                              fields.tm_min, fields.tm_sec);
        if (std::optional<uint32_t> instant = libraryInstant(when))
          expected.emplace_back(when, *instant);
      }
    }
    ScopedTimeZone tz(c.zone);
    tzset();
    size_t wrong = 0;
    for (const auto& [when, instant] : expected) {
      if (msgidSerial(when) != instant && ++wrong <= 3) {
        ADD_FAILURE() << (c.zone ? c.zone : "unset") << " " << when.year << "-" << when.month << "-"
                      << when.day << " " << when.hour << ":" << when.minute << ":" << when.second;
      }
    }
    EXPECT_EQ(0u, wrong) << (c.zone ? c.zone : "unset");
    EXPECT_GT(expected.size(), 29000u);
  }
}

}  // namespace
