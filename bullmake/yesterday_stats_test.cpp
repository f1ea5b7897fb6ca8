// Yesterday's statistics end to end: zlog.dat built byte by byte, `bullmake
// B` run in the BBS home.
#include <gtest/gtest.h>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

// Builds the expected row separately from writeStatRow, so a changed colour or blank there shows
// up as a difference. It pads nothing: label and value come at their full widths.
std::string row(const std::string& label, const std::string& value) {
  return C(4) + V + C(5) + label + C(4) + V + " " + C(6) + value + C(4) + " " + V + CRLF;
}

std::string statsBulletin(const DayStats& day) {
  BullmakeHome home;
  // The day under test is record 0, and a record that differs from it follows, so a bulletin made
  // from the wrong record would not match.
  home.data("zlog.dat",
            concatenated({dayStatsRecordBytes(day), dayStatsRecordBytes(DayStats{.date = ""})}));
  home.bulletins(
      {placeholderBulletinBytes(), bulletinRecordBytes("Yesterday", "YS", "BULLETY.MSG", 0)});
  BinaryResult result = home.run({"B"});
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns void.
  // After a failed run the text is still fetched and compared.
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  return home.bulletinText("BULLETY.MSG");
}

// The row of the label, without its line end.
std::string valueOf(const std::string& text, const std::string& label) {
  // The colour code in front ties the match to the start of a label, so "Uploads " cannot match in
  // the middle of another text.
  size_t at = text.find(C(5) + label);
  // The message comes back as if it were the value, so the caller's comparison fails and names the
  // row.
  if (at == std::string::npos) return "(no row " + label + ")";
  size_t start = text.find(C(6), at) + 2;
  return text.substr(start, text.find(C(4), start) - start);
}

}  // namespace

TEST(YesterdayStatsBulletin, WritesTheNineteenRowsOfRecordZero) {
  // The speed fields add up to 12 against 10 total calls, so the 19200 row must show -2; 720
  // minutes must give 50.000 %.
  DayStats day{.date = "02/04/96",
               .callers300 = 1,
               .callers1200 = 2,
               .callers2400 = 3,
               .callers4800 = 4,
               .callers9600 = 2,
               .totalMinutes = 720,
               .totalCalls = 10,
               .newUsers = 3,
               .publicPosts = 25,
               .privateEmails = 4,
               .feedbackCount = 1,
               .criticalErrors = 0,
               .uploads = 5,
               .downloads = 12,
               .uploadKb = 123456789,
               .downloadKb = 2048};
  // The frame is spelled out in bytes instead of the program's BOX_ constants, so a change to
  // those is noticed. The uploads row pins down the overflow: 123456789 fills more than its 8
  // places, runs into the count 5 and makes the value 15 characters wide, while 2048 is padded to
  // fit.
  std::string expected =
      C(3) + "Yesterday" + CRLF + C(3) + C(4) + "\xDA" + rep('\xC4', 22) + "\xC2" +
      rep('\xC4', 16) + "\xBF" + CRLF + row("Date                  ", "      02/04/96") +
      row("Callers               ", sp(14)) + row("300                   ", sp(13) + "1") +
      row("1200                  ", sp(13) + "2") + row("2400                  ", sp(13) + "3") +
      row("4800                  ", sp(13) + "4") + row("9600                  ", sp(13) + "2") +
      row("19200                 ", sp(12) + "-2") + row("Total Minutes         ", sp(11) + "720") +
      row("Total Calls           ", sp(12) + "10") +
      row("Total Useage          ", "      50.000 %") +
      row("New Users             ", sp(13) + "3") + row("Public Posts          ", sp(12) + "25") +
      row("Private Emails        ", sp(13) + "4") + row("Total Feedback        ", sp(13) + "1") +
      row("Total Critical Errors ", sp(13) + "0") + row("File Transfers        ", sp(14)) +
      row("Uploads               ", "  5123456789 KB") +
      row("Downloads             ", " 12    2048 KB") + C(4) + "\xC0" + rep('\xC4', 22) + "\xC1" +
      rep('\xC4', 16) + "\xD9" + CRLF + CRLF;
  EXPECT_EQ(statsBulletin(day), expected);
}

TEST(YesterdayStatsBulletin, SetupsDefaultLogShowsZerosEverywhere) {
  // A default DayStats carries a date of its own, so only the counters are expected to be zero.
  std::string text = statsBulletin(DayStats{});
  EXPECT_EQ(valueOf(text, "Date "), "      09/08/93");
  EXPECT_EQ(valueOf(text, "19200 "), sp(13) + "0");
  EXPECT_EQ(valueOf(text, "Total Useage "), "       0.000 %");
  EXPECT_EQ(valueOf(text, "Uploads "), "  0       0 KB");
  EXPECT_EQ(valueOf(text, "Downloads "), "  0       0 KB");
}

TEST(YesterdayStatsBulletin, ShareOfTheDayIsNotCapped) {
  struct Case {
    int minutes;
    std::string share;
  } cases[] = {{1, "       0.069 %"},
               {720, "      50.000 %"},
               {1440, "     100.000 %"},
               {2880, "     200.000 %"},
               {-720, "     -50.000 %"}};
  // Each case is a complete run with its own home. One minute is 100 / 1440 = 0.0694, printed as
  // 0.069, and the negative case shows that the minutes are read as a signed number.
  for (const Case& c : cases) {
    EXPECT_EQ(valueOf(statsBulletin(DayStats{.totalMinutes = c.minutes}), "Total Useage "), c.share)
        << c.minutes;
  }
}

TEST(YesterdayStatsBulletin, FastCallersAreCountedIn16BitArithmetic) {
  // 32767 - (-1) does not fit 16 bits: the counter wraps as the BBS's does.
  EXPECT_EQ(valueOf(statsBulletin(DayStats{.callers300 = -1, .totalCalls = 32767}), "19200 "),
            sp(8) + "-32768");
  // More counted callers than calls give a plain negative number, 10 - 12, which is not raised to
  // 0.
  EXPECT_EQ(valueOf(statsBulletin(DayStats{.callers9600 = 12, .totalCalls = 10}), "19200 "),
            sp(12) + "-2");
}
