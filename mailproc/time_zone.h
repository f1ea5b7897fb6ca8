// The time-zone rule behind the MSGID serial. An exported EchoMail message
// carries as its serial the time it was posted, a local time of the BBS,
// converted to seconds since 1 January 1970 UTC by the rule of the TZ
// environment variable, EST5EDT when TZ is not set (the default of the DOS
// C libraries).
//
// TZ values in the POSIX form ("EST5EDT", "CET-1CEST,M3.5.0,M10.5.0/3",
// "<+0330>-3:30") are worked out here, so the serial does not depend on
// the host's time-zone database. A zone with a daylight name and no rule
// changes on the first Sunday of April and the last Sunday of October at
// 02:00, the rule the DOS libraries built in. Any other TZ value (a zone
// name such as "Europe/Berlin") is left to the host's own conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

struct TimeZoneTransition {
  enum class Kind { MonthWeekDay, JulianNoLeap, JulianZero };
  Kind kind = Kind::MonthWeekDay;
  int month = 1;        // 1-12        (MonthWeekDay)
  int week = 1;         // 1-5, 5 last (MonthWeekDay)
  int weekday = 0;      // 0 Sunday    (MonthWeekDay)
  int day = 0;          // Jn: 1-365, n: 0-365
  int32_t time = 7200;  // seconds after local midnight
};

struct TimeZoneRule {
  int32_t standardOffset = 0;  // seconds west of UTC (EST5 is 18000)
  bool hasDaylight = false;
  int32_t daylightOffset = 0;  // seconds west of UTC while daylight time is on
  TimeZoneTransition start;    // in local standard time
  TimeZoneTransition end;      // in local daylight time
};

// The rule of a POSIX TZ text, or nothing when the text is not of that form.
std::optional<TimeZoneRule> parsePosixTimeZone(std::string_view text);

// Seconds since 1970-01-01 00:00 UTC of a local date and time under a rule.
int64_t localToUnixSeconds(const DosDateTime& local, const TimeZoneRule& rule);

// The MSGID serial of a message posted at the local time postedAt, under
// the TZ of the environment: the low 32 bits of its UTC seconds.
uint32_t msgidSerial(const DosDateTime& postedAt);
