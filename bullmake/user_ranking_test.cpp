// The user bulletins end to end: USER.LST built byte by byte, `bullmake B`
// run in the BBS home, the bulletin's bytes compared with the layout.
#include <gtest/gtest.h>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

// Spells out the rule byte by byte, a tee between two runs but none before the first: top({4, 33,
// 7}) is 48 bytes between the colour code and the line end.
std::string top(std::initializer_list<int> runs) {
  std::string rule = "\xDA";
  bool first = true;
  for (int run : runs) {
    if (!first) rule += "\xC2";
    rule += rep('\xC4', run);
    first = false;
  }
  return C(4) + rule + "\xBF" + CRLF;
}

// Takes the same run lengths as the top of its table, or the columns would not line up.
std::string bottom(std::initializer_list<int> runs) {
  std::string rule = "\xC0";
  bool first = true;
  for (int run : runs) {
    if (!first) rule += "\xC1";
    rule += rep('\xC4', run);
    first = false;
  }
  return C(4) + rule + "\xD9" + CRLF;
}

// Slot number and name column as they stand in every ranking row; name is
// given already filled to its column.
std::string expectedRowStart(const std::string& slot, const std::string& name) {
  // A colour code is two bytes, so this prefix takes 15. The program fills the row to 39 bytes in
  // the transfers form and 47 in the others, codes counted, which leaves 24 or 32 for the name
  // with its number.
  return C(4) + V + " " + C(5) + slot + C(4) + " " + V + " " + C(7) + name;
}

// Each run is the visible width of its column: 25 is a blank and the 24 of the name, 5 and 8 are
// numbers of 3 and 6 digits between blanks, 9 is a ratio of 7 between blanks.
const std::string TRANSFER_HEADINGS =
    C(3) + "                                   Down-Loads      Up-Loads" + CRLF + C(3) +
    "  ##   User Name                 Num      KB    Num      KB    Ratio" + CRLF +
    top({4, 25, 5, 8, 5, 8, 9});
const std::string TRANSFER_BOTTOM = bottom({4, 25, 5, 8, 5, 8, 9});

// Downloads come before uploads, count before KB. The ratio argument must bring its own closing
// bar, as INFINITE and ratio() do.
std::string transferRow(const std::string& slot, const std::string& name, const std::string& dn,
                        const std::string& dk, const std::string& un, const std::string& uk,
                        const std::string& ratio) {
  return expectedRowStart(slot, name) + C(4) + V + " " + C(2) + dn + C(4) + " " + V + " " + C(2) +
         dk + C(4) + " " + V + " " + C(1) + un + C(4) + " " + V + " " + C(1) + uk + C(4) + " " + V +
         " " + C(3) + ratio + CRLF;
}

// Shown whenever the download KB are 0, whatever was uploaded. Three blanks, the sign and four
// blanks take the same 8 columns as a seven-character ratio and its blank, so the bar stays in
// line.
const std::string INFINITE = "   \xEC" + C(4) + "    " + V;
// The text includes the leading blanks that bring a ratio below 10000 to seven characters, such as
// two before 14.29.
std::string ratio(const std::string& text) {
  return text + C(4) + " " + V;
}

// An empty slot prints a user with every counter 0, so it also gets the sign for no downloads.
std::string emptyTransferRow(const std::string& slot) {
  return transferRow(slot, sp(24), "  0", "     0", "  0", "     0", INFINITE);
}

// The last run, 16, holds a blank, a ratio of 13 characters and the two blanks before the bar.
const std::string POSTS_CALLS_HEADINGS =
    C(3) + "  ##   User Name                         Posts   Calls    Ratio" + CRLF +
    top({4, 33, 7, 7, 16});
const std::string POSTS_CALLS_BOTTOM = bottom({4, 33, 7, 7, 16});

// The ratio text carries its own leading blank, which the program writes only for ratios above 0
// and below 10.
std::string postsCallsRow(const std::string& slot, const std::string& name,
                          const std::string& posts, const std::string& calls,
                          const std::string& ratioText) {
  return expectedRowStart(slot, name) + C(4) + V + " " + C(2) + posts + C(4) + " " + V + " " +
         C(2) + calls + C(4) + " " + V + " " + C(5) + ratioText + C(4) + "  " + V + CRLF;
}

// The caller writes the users first. The bulletin list is replaced on each call, so one home can
// serve several rankings in turn.
std::string rankingOf(BullmakeHome& home, const std::string& header, const std::string& type,
                      int count) {
  home.bulletins(
      {placeholderBulletinBytes(), bulletinRecordBytes(header, type, "BULLET1.MSG", count)});
  BinaryResult result = home.run({"B"});
  // EXPECT, because the ASSERT macros of gtest return without a value and so cannot stand in a
  // function that returns a string.
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  return home.bulletinText("BULLET1.MSG");
}

}  // namespace

// BOB's 500 is not greater than ALICE's kept 500, so he stays below her. CAROL is passed over
// despite the highest figure but still uses up number 3, which makes DAVE #4. The ratios divide by
// download KB plus one: 100 / 501 gives 0.20 and 300 / 21 gives 14.29.
TEST(UserRankingBulletin, DownloadKbRanksTiesInRecordOrderSkipsExcludedAndFillsEmptySlots) {
  BullmakeHome home;
  home.users(
      {{.name = "ALICE", .uploadKb = 100, .downloadKb = 500, .uploadCount = 2, .downloadCount = 10},
       {.name = "BOB", .downloadKb = 500, .downloadCount = 4},
       {.name = "CAROL", .downloadKb = 9999, .excluded = true},
       {.name = "DAVE", .uploadKb = 300, .downloadKb = 20, .uploadCount = 1, .downloadCount = 1}});
  // The header is centred in 80 columns with the half rounded down: (80 - 15) / 2 gives 32 blanks.
  std::string expected =
      C(3) + sp(32) + "Top Downloaders" + CRLF + TRANSFER_HEADINGS +
      transferRow(" 1", "ALICE #1" + sp(16), " 10", "   500", "  2", "   100", ratio("   0.20")) +
      transferRow(" 2", "BOB #2" + sp(18), "  4", "   500", "  0", "     0", ratio("   0.00")) +
      transferRow(" 3", "DAVE #4" + sp(17), "  1", "    20", "  1", "   300", ratio("  14.29")) +
      emptyTransferRow(" 4") + emptyTransferRow(" 5") + TRANSFER_BOTTOM;
  EXPECT_EQ(rankingOf(home, "Top Downloaders", "DK", 5), expected);
}

// The rows print the exact ratio worked out afresh, not the kept value, which is why 2.50 can
// stand above 2.90. E's seven-digit upload KB and its ratio of 10000.00 are wider than their
// columns and push the rest of the row.
TEST(UserRankingBulletin, UploadRatioKeepsTruncatedValuesSoALater25PassesAnEarlier29) {
  BullmakeHome home;
  home.users({{.name = "A", .uploadKb = 29, .downloadKb = 9},
              {.name = "B", .uploadKb = 25, .downloadKb = 9},
              {.name = "C", .uploadKb = 5, .downloadKb = 0},
              {.name = "D", .uploadKb = 300, .downloadKb = 99},
              {.name = "E", .uploadKb = 1000000, .downloadKb = 99}});
  // A keeps 2 and B (2.5 > 2) goes above it; C has no downloads and takes
  // slot 1 when it comes; D (3.00) passes B's kept 2; E (10000) passes C's
  // kept 5.
  std::string expected =
      C(3) + sp(35) + "Best Ratio" + CRLF + TRANSFER_HEADINGS +
      transferRow(" 1", "E #5" + sp(20), "  0", "    99", "  0", "1000000", ratio("10000.00")) +
      transferRow(" 2", "C #3" + sp(20), "  0", "     0", "  0", "     5", INFINITE) +
      transferRow(" 3", "D #4" + sp(20), "  0", "    99", "  0", "   300", ratio("   3.00")) +
      transferRow(" 4", "B #2" + sp(20), "  0", "     9", "  0", "    25", ratio("   2.50")) +
      transferRow(" 5", "A #1" + sp(20), "  0", "     9", "  0", "    29", ratio("   2.90")) +
      TRANSFER_BOTTOM;
  EXPECT_EQ(rankingOf(home, "Best Ratio", "RF", 5), expected);
}

// This is why the ranking looks for the lowest value over all slots. After C the two slots hold 1
// and 30; measured against the last slot alone, D's 5 would be dismissed. D then takes slot 1, C
// moves to slot 2 and A drops out.
TEST(UserRankingBulletin, ASmallValueInSlotOneStillLetsALaterRatioInAboveIt) {
  BullmakeHome home;
  home.users({{.name = "A", .uploadKb = 300, .downloadKb = 9},
              {.name = "B", .uploadKb = 200, .downloadKb = 9},
              {.name = "C", .uploadKb = 1, .downloadKb = 0},
              {.name = "D", .uploadKb = 50, .downloadKb = 9}});
  // C takes slot 1 with a kept 1 above A's 30, so the slots are no longer
  // in order: D (5.00) passes C although it passes neither A nor B.
  std::string expected =
      C(3) + sp(35) + "Best Ratio" + CRLF + TRANSFER_HEADINGS +
      transferRow(" 1", "D #4" + sp(20), "  0", "     9", "  0", "    50", ratio("   5.00")) +
      transferRow(" 2", "C #3" + sp(20), "  0", "     0", "  0", "     1", INFINITE) +
      TRANSFER_BOTTOM;
  EXPECT_EQ(rankingOf(home, "Best Ratio", "RF", 2), expected);
}

// A leads only in the download count, B in the three other fields, so DN reading any of those
// would put B first.
TEST(UserRankingBulletin, CountersOfUploadsAndDownloadsRankByTheirOwnField) {
  BullmakeHome home;
  home.users(
      {{.name = "A", .uploadKb = 10, .downloadKb = 1, .uploadCount = 3, .downloadCount = 9},
       {.name = "B", .uploadKb = 20, .downloadKb = 2, .uploadCount = 5, .downloadCount = 1}});
  auto firstRowName = [&](const std::string& type) {
    std::string text = rankingOf(home, "X", type, 1);
    // The headings use colours 3 and 4 only, so the first colour 7 code is the one before the name
    // in slot 1. Its two bytes are skipped.
    return text.substr(text.find(C(7)) + 2, 4);
  };
  EXPECT_EQ(firstRowName("DK"), "B #2");
  EXPECT_EQ(firstRowName("DN"), "A #1");
  EXPECT_EQ(firstRowName("UK"), "B #2");
  EXPECT_EQ(firstRowName("UN"), "B #2");
}

// The printed ratio is not the one ranked by. Ranking divides by calls plus one, giving P 7 / 3,
// kept as 2; the row divides by calls plus 0.0001, giving 7 / 2.0001 for P and 7 / 0.0001 = 70000
// for Q.
TEST(UserRankingBulletin, PostCallRatioGivesNoCallsSlotOneAndTenDecimals) {
  BullmakeHome home;
  home.users({{.name = "P", .callCount = 2, .postCount = 7},
              {.name = "Q", .callCount = 0, .postCount = 7}});
  std::string expected =
      C(3) + sp(35) + "Chattiest" + CRLF + POSTS_CALLS_HEADINGS +
      postsCallsRow(" 1", "Q #2" + sp(28), "    7", "    0", "70000.0000000000") +
      postsCallsRow(" 2", "P #1" + sp(28), "    7", "    2", " 3.4998250087") +
      postsCallsRow(" 3", sp(32), "    0", "    0", "0.0000000000") + POSTS_CALLS_BOTTOM;
  EXPECT_EQ(rankingOf(home, "Chattiest", "RM", 3), expected);
}

// The ratio column is printed here too but has no say in the order: Q leads with 40 calls although
// its ratio is 0.
TEST(UserRankingBulletin, CallsUseThePostsAndCallsForm) {
  BullmakeHome home;
  home.users({{.name = "P", .callCount = 2, .postCount = 7},
              {.name = "Q", .callCount = 40, .postCount = 0}});
  std::string expected = C(3) + sp(37) + "Calls" + CRLF + POSTS_CALLS_HEADINGS +
                         postsCallsRow(" 1", "Q #2" + sp(28), "    0", "   40", "0.0000000000") +
                         postsCallsRow(" 2", "P #1" + sp(28), "    7", "    2", " 3.4998250087") +
                         POSTS_CALLS_BOTTOM;
  EXPECT_EQ(rankingOf(home, "Calls", "MC", 2), expected);
}

// The blank after the closing bar lies outside the box, one column beyond its corner, and is part
// of the expected bytes.
TEST(UserRankingBulletin, PostsFormEndsItsRowsWithABlankAfterTheBar) {
  BullmakeHome home;
  home.users({{.name = "P", .postCount = 7}, {.name = "Q", .postCount = 12}});
  auto row = [](const std::string& slot, const std::string& name, const std::string& posts) {
    return expectedRowStart(slot, name) + C(4) + V + " " + C(2) + posts + C(4) + " " + V + " " +
           CRLF;
  };
  std::string expected = C(3) + sp(36) + "Posters" + CRLF + C(3) +
                         "  ##   User Name                         Posts  " + CRLF +
                         top({4, 33, 7}) + row(" 1", "Q #2" + sp(28), "   12") +
                         row(" 2", "P #1" + sp(28), "    7") + bottom({4, 33, 7});
  EXPECT_EQ(rankingOf(home, "Posters", "MP", 2), expected);
}

// Name and number make 39 bytes where the column has 24. The filling only adds blanks and never
// cuts, so the bar moves 15 to the right.
TEST(UserRankingBulletin, ALongNamePushesTheRestOfItsRowAndALongHeaderIsNotCentred) {
  BullmakeHome home;
  std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  home.users({{.name = name, .downloadKb = 1}});
  std::string header = rep('H', 80);
  std::string text = rankingOf(home, header, "DK", 1);
  // Two bytes of colour code, 80 of header and two of line end make 84; a header as wide as the
  // screen gets no blanks before it.
  EXPECT_EQ(text.substr(0, 84), C(3) + header + CRLF);
  EXPECT_NE(text.find(expectedRowStart(" 1", name + " #1") + C(4) + V + " " + C(2) + "  0"),
            std::string::npos);
}

// Record 0 is read past before the scan starts, so no user reaches the table and the slots keep
// user number 0. The box still gets as many rows as were asked for.
TEST(UserRankingBulletin, UserFileWithOnlyRecordZeroGivesOnlyEmptyRows) {
  BullmakeHome home;
  home.users({});
  std::string expected = C(3) + sp(35) + "0123456789" + CRLF + TRANSFER_HEADINGS +
                         emptyTransferRow(" 1") + emptyTransferRow(" 2") + TRANSFER_BOTTOM;
  EXPECT_EQ(rankingOf(home, "0123456789", "UK", 2), expected);
}

// The prefix takes 17 bytes because the number has four digits, so filling to 47 leaves 30 for the
// name. The 36-character name and the 1000 calls are wider than their columns and are written in
// full.
TEST(UserListBulletin, ListsEveryUserAfterRecordZeroExcludedOnesToo) {
  BullmakeHome home;
  home.users({{.name = "ALICE", .callCount = 5},
              {.name = "BOB", .callCount = 123, .excluded = true},
              {.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", .callCount = 1000}});
  auto row = [](const std::string& number, const std::string& name, const std::string& calls) {
    return C(4) + V + " " + C(5) + number + C(4) + " " + V + " " + C(7) + name + C(4) + V + " " +
           C(2) + calls + C(4) + " " + V + CRLF;
  };
  std::string expected = C(3) + sp(37) + "Users" + CRLF + C(3) +
                         "       User Name And Number             Calls" + CRLF + top({6, 31, 5}) +
                         row("   1", "ALICE" + sp(25), "  5") + row("   2", "BOB" + sp(27), "123") +
                         row("   3", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "1000") +
                         bottom({6, 31, 5});
  // The list has no use for a count; it writes every user whatever is passed here.
  EXPECT_EQ(rankingOf(home, "Users", "CN", 0), expected);
}

// Unlike a ranking, the list has no empty rows: the bottom rule follows the top one directly.
TEST(UserListBulletin, UserFileWithOnlyRecordZeroGivesTheBoxWithoutRows) {
  BullmakeHome home;
  home.users({});
  std::string expected = C(3) + sp(37) + "Users" + CRLF + C(3) +
                         "       User Name And Number             Calls" + CRLF + top({6, 31, 5}) +
                         bottom({6, 31, 5});
  EXPECT_EQ(rankingOf(home, "Users", "CN", 0), expected);
}

// Both rankings use the same slot table. If the second did not clear it, A's 5 KB would still hold
// slot 1 and B's 3 posts would only reach slot 2.
TEST(UserRankingBulletin, RankingsOfOneRunDoNotInfluenceEachOther) {
  BullmakeHome home;
  home.users({{.name = "A", .downloadKb = 5}, {.name = "B", .postCount = 3}});
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("X", "DK", "ONE.MSG", 2),
                  bulletinRecordBytes("X", "MP", "TWO.MSG", 2)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string posts = home.bulletinText("TWO.MSG");
  EXPECT_NE(posts.find(expectedRowStart(" 1", "B #2" + sp(28))), std::string::npos);
  EXPECT_NE(posts.find(expectedRowStart(" 2", "A #1" + sp(28))), std::string::npos);
}

// Download KB of -1 is not 0, so A gets no place by right. The divisor -1 + 1 is 0, the ratio
// counts as 0, and B's 3 / 2 = 1.5 goes above it.
TEST(UserRankingBulletin, ADamagedCounterOfMinusOneDividesByNothingAndRanksWithZero) {
  BullmakeHome home;
  home.users({{.name = "A", .uploadKb = 50, .downloadKb = -1},
              {.name = "B", .uploadKb = 3, .downloadKb = 1}});
  std::string text = rankingOf(home, "Best Ratio", "RF", 2);
  EXPECT_NE(text.find(transferRow(" 1", "B #2" + sp(20), "  0", "     1", "  0", "     3",
                                  ratio("   1.50"))),
            std::string::npos);
  EXPECT_NE(text.find(transferRow(" 2", "A #1" + sp(20), "  0", "    -1", "  0", "    50",
                                  ratio("   0.00"))),
            std::string::npos);
  // P and Q both rank with 0, so record order keeps P first. The printed ratio has its own
  // divisor, -1 + 0.0001, and 9 / -0.9999 gives -9.0009000900.
  home.users({{.name = "P", .callCount = -1, .postCount = 9}, {.name = "Q", .callCount = 1}});
  text = rankingOf(home, "Chattiest", "RM", 2);
  EXPECT_NE(text.find(postsCallsRow(" 1", "P #1" + sp(28), "    9", "   -1", "-9.0009000900")),
            std::string::npos);
}

// The doubles nearest to 0.075 and 0.015 lie just below the half, so rounding the stored binary
// value as printf does would give 0.07 and 0.01.
TEST(UserRankingBulletin, UploadRatioOfAnExactHalfIsRoundedUp) {
  BullmakeHome home;
  // 3 / (39 + 1) = 0.075 and 3 / (199 + 1) = 0.015: both halves go up.
  // A keeps 0, so B (0.015 > 0) goes above it.
  home.users({{.name = "A", .uploadKb = 3, .downloadKb = 39},
              {.name = "B", .uploadKb = 3, .downloadKb = 199}});
  std::string text = rankingOf(home, "Best Ratio", "RF", 2);
  EXPECT_NE(text.find(transferRow(" 2", "A #1" + sp(20), "  0", "    39", "  0", "     3",
                                  ratio("   0.08"))),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(transferRow(" 1", "B #2" + sp(20), "  0", "   199", "  0", "     3",
                                  ratio("   0.02"))),
            std::string::npos)
      << text;
}
