#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/host.h"

TEST(Clock, TheClockSettingFixesTheTimeWithItsWeekday) {
  auto fixed = parseClockSetting("1996-02-05 13:45:30.50");
  ASSERT_TRUE(fixed);
  EXPECT_EQ(1996, fixed->year);
  EXPECT_EQ(2, fixed->month);
  EXPECT_EQ(5, fixed->day);
  EXPECT_EQ(1, fixed->weekday);  // a Monday
  EXPECT_EQ(13, fixed->hour);
  EXPECT_EQ(45, fixed->minute);
  EXPECT_EQ(30, fixed->second);
  EXPECT_EQ(50, fixed->hundredths);

  HostSetup setup;
  setup.fixedClock = fixed;
  configureHost(setup);
  EXPECT_EQ(50, dosNow().hundredths);
  EXPECT_EQ(13, dosNow().hour);
  configureHost(HostSetup{});
}

TEST(Clock, SecondsWithoutHundredthsAndBadSettings) {
  auto whole = parseClockSetting("2000-01-01 00:00:00");
  ASSERT_TRUE(whole);
  EXPECT_EQ(0, whole->hundredths);
  EXPECT_EQ(6, whole->weekday);  // a Saturday
  auto leapDay = parseClockSetting("1996-02-29 23:59:59.99");
  ASSERT_TRUE(leapDay);
  EXPECT_EQ(99, leapDay->hundredths);
  for (const char* bad : {"", "yesterday", "1996-13-01 00:00:00", "1996-02-05 24:00:00",
                          "1996-02-05 13:45", "1996-02-30 12:00:00", "1995-02-29 12:00:00",
                          "1996-02-05 13:45:30 tomorrow", "1996-02-05 13:45:30.5",
                          "1996-02-05 13:45:30.500", " 1996-02-05 13:45:30", "1996-+2-05 13:45:30"})
    EXPECT_FALSE(parseClockSetting(bad)) << bad;
}

TEST(Weekday, ADamagedMonthStillGivesADayOfTheWeek) {
  for (int month : {0, 13, 14, 15, -1})
    for (int day : {0, 1, 31}) {
      int weekday = weekdayOf(1996, month, day);
      EXPECT_GE(weekday, 0) << month << " " << day;
      EXPECT_LE(weekday, 6) << month << " " << day;
    }
  EXPECT_EQ(1, weekdayOf(1996, 2, 5));  // a Monday, as before
}
