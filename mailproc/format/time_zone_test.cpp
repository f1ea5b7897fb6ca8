#include "mailproc/format/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "testsupport/mail_fixtures.h"

namespace {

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
  EXPECT_EQ(0x3116504au, msgidSerial(dosDateTime(1996, 2, 5, 13, 45, 30)));  // EST, UTC-5
  EXPECT_EQ(0x31dbea80u, msgidSerial(dosDateTime(1996, 7, 4, 12, 0, 0)));    // EDT, UTC-4
}

TEST(TimeZoneTest, DaylightTimeFromFirstSundayOfAprilToLastSundayOfOctober) {
  ScopedTimeZone tz("EST5EDT");
  // 7 April 1996 is the first Sunday of April, 27 October the last of October.
  EXPECT_EQ(0x316767efu, msgidSerial(dosDateTime(1996, 4, 7, 1, 59, 59)));    // still EST
  EXPECT_EQ(0x316767f0u, msgidSerial(dosDateTime(1996, 4, 7, 3, 0, 0)));      // EDT
  EXPECT_EQ(0x3272fa5fu, msgidSerial(dosDateTime(1996, 10, 27, 1, 59, 59)));  // still EDT
  EXPECT_EQ(0x32730870u, msgidSerial(dosDateTime(1996, 10, 27, 2, 0, 0)));    // EST again
}

TEST(TimeZoneTest, PosixRuleFromTz) {
  ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(0x66827e20u, msgidSerial(dosDateTime(2024, 7, 1, 12, 0, 0)));  // CEST, UTC+2
}

TEST(TimeZoneTest, UtcAndFixedOffsets) {
  {
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(0x3116504au, msgidSerial(dosDateTime(1996, 2, 5, 18, 45, 30)));
  }
  ScopedTimeZone tz("<+0530>-5:30");
  EXPECT_EQ(0x3116504au, msgidSerial(dosDateTime(1996, 2, 6, 0, 15, 30)));
}

TEST(TimeZoneTest, SerialKeepsTheLow32Bits) {
  ScopedTimeZone tz("EST5EDT");
  // 2106-02-07 06:28:16 UTC is exactly 2^32 seconds.
  EXPECT_EQ(0u, msgidSerial(dosDateTime(2106, 2, 7, 1, 28, 16)));
}

TEST(TimeZoneTest, DifferentDatesGiveDifferentSerials) {
  ScopedTimeZone tz(nullptr);
  EXPECT_NE(msgidSerial(dosDateTime(1996, 2, 5, 13, 45, 30)),
            msgidSerial(dosDateTime(1996, 2, 5, 13, 45, 31)));
  EXPECT_NE(msgidSerial(dosDateTime(1996, 2, 5, 13, 45, 30)),
            msgidSerial(dosDateTime(1996, 2, 6, 13, 45, 30)));
}

TEST(TimeZoneTest, AnUnsetTzStaysUnsetForTheProgramsOwnClock) {
  ScopedTimeZone tz(nullptr);
  msgidSerial(dosDateTime(1996, 2, 5, 13, 45, 30));
  EXPECT_EQ(nullptr, std::getenv("TZ"));
}

// Serials are kept per local hour. Every few seconds of the days on which
// the clock moves, and of an ordinary day, are checked against the rule
// worked out by hand: standard time plus the zone's offset, daylight time
// from the spring move to the autumn one; an hour passed twice counts as
// daylight time, an hour skipped as standard time.
TEST(TimeZoneTest, EverySecondOfTheDaysTheClockMovesFollowsTheRule) {
  struct Zone {
    const char* tz;
    int standardOffset;                                // hours east of UTC
    int springDay, springHour, autumnDay, autumnHour;  // of March/April and October 1996
    int springMonth;
  };
  for (const Zone& zone : {Zone{nullptr, -5, 7, 2, 27, 2, 4},
                           Zone{"CET-1CEST,M3.5.0,M10.5.0/3", 1, 31, 2, 27, 3, 3}}) {
    ScopedTimeZone tz(zone.tz);
    for (auto [month, day] :
         {std::pair{zone.springMonth, zone.springDay}, std::pair{10, 27}, std::pair{7, 4}}) {
      for (int second = 0; second < 24 * 3600; second += 7) {
        int hour = second / 3600;
        bool daylight = month == 7 || (month == zone.springMonth && hour >= zone.springHour + 1) ||
                        (month == 10 && hour < zone.autumnHour);
        int64_t days = month == 7 ? 9681 : month == 10 ? 9796 : month == 4 ? 9593 : 9586;
        int64_t local = days * 86400 + second;
        uint32_t expected =
            static_cast<uint32_t>(local - (zone.standardOffset + (daylight ? 1 : 0)) * 3600);
        DosDateTime when = dosDateTime(1996, month, day, hour, second / 60 % 60, second % 60);
        ASSERT_EQ(expected, msgidSerial(when))
            << month << "/" << day << " " << when.hour << ":" << when.minute << ":" << when.second;
      }
    }
  }
}

}  // namespace
