// DOVRECAL's colours, read back from the text video memory that the
// program leaves at exit (TALVENOR_SCREEN_DUMP).
#include <gtest/gtest.h>

#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"

namespace {

using namespace dovrecal_test;

// Each test runs the program in a fresh home and reads its screen back as 80 columns by 25 rows of
// character and attribute pairs, 4000 bytes in all. Rows and columns count from 1. Apart from the
// banner rows, which are fixed, a test first finds its row by text with findRow, where 0 stands
// for not found, and then checks the colours of column ranges with spanHas. The check for 0 has to
// come before the spans are read.
ScreenDump runWithDump(const DovrecalHome& bbs, const std::vector<std::string>& args) {
  std::string dumpPath = bbs.file("screen.bin");
  bbs.run(args, {{"TALVENOR_SCREEN_DUMP", dumpPath}});
  ScreenDump dump{readFileBytes(dumpPath)};
  EXPECT_EQ(4000u, dump.bytes.size());
  return dump;
}

// Columns first..last of a row all carry the attribute.
::testing::AssertionResult spanHas(const ScreenDump& dump, int row, int first, int last,
                                   uint8_t attribute) {
  // Both ends are included, so neighbouring spans must not share a column: 1 to 14 is followed by
  // 15 to 31.
  for (int column = first; column <= last; ++column) {
    if (dump.attribute(column, row) != attribute)
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " has attribute "
             << int(dump.attribute(column, row)) << ", not " << int(attribute) << ": \""
             << dump.rowText(row) << "\"";
  }
  return ::testing::AssertionSuccess();
}

TEST(DovrecalScreen, BannerBarsAndLines) {
  DovrecalHome bbs(HomeLayout::Relative);
  ScreenDump dump = runWithDump(bbs, {});
  // The three spans cover 14 + 17 + 32 = 63 columns, the same width as the bar in row 3.
  EXPECT_TRUE(spanHas(dump, 2, 1, 14, 14));
  EXPECT_TRUE(spanHas(dump, 2, 15, 31, 12));
  EXPECT_TRUE(spanHas(dump, 2, 32, 63, 15));
  EXPECT_TRUE(spanHas(dump, 2, 64, 80, 7));  // never written
  EXPECT_TRUE(spanHas(dump, 3, 1, 63, 11));
  EXPECT_EQ(3, dump.findRow("DOVRECAL v2.01"));
  // The text has 37 characters, but attribute 9 runs on to column 47: ten blanks are written
  // behind it.
  EXPECT_TRUE(spanHas(dump, 4, 1, 47, 9));
  EXPECT_EQ(std::string("For use with the Orrinth Host System.") + std::string(43, ' '),
            dump.rowText(4));
}

TEST(DovrecalScreen, UsageLabelsInLightGreenAndTextsInCyanWithTheirPadding) {
  DovrecalHome bbs(HomeLayout::Relative);
  ScreenDump dump = runWithDump(bbs, {});
  int syntax = dump.findRow("Syntax:  DOVRECAL functions [options]");
  ASSERT_NE(0, syntax);
  // "Syntax:" and its two blanks fill columns 1 to 9; the 28 characters after them end at column
  // 37.
  EXPECT_TRUE(spanHas(dump, syntax, 1, 9, 3));
  EXPECT_TRUE(spanHas(dump, syntax, 10, 37, 10));

  int pack = dump.findRow("PACK   Pack Xmail XBases");
  ASSERT_NE(0, pack);
  // The label is padded to 7 columns, and its blanks carry the label's attribute.
  EXPECT_TRUE(spanHas(dump, pack, 1, 7, 10));
  // The text with its 11 trailing blanks, all written in attribute 3.
  EXPECT_TRUE(spanHas(dump, pack, 8, 58, 3));
  EXPECT_TRUE(spanHas(dump, pack, 59, 80, 7));

  int bios = dump.findRow("-B  Use BIOS for video output.        -Q   Limited video output.");
  ASSERT_NE(0, bios);
  // Two options share a row. The first text is padded to column 38, so that the second label
  // starts at column 39 in the whole list.
  EXPECT_TRUE(spanHas(dump, bios, 1, 4, 10));
  EXPECT_TRUE(spanHas(dump, bios, 5, 38, 3));
  EXPECT_TRUE(spanHas(dump, bios, 39, 43, 10));
  EXPECT_TRUE(spanHas(dump, bios, 44, 64, 3));

  int xbase = dump.findRow("-E  Process EchoMail bases only.      -T   Process Xmail XBase bases");
  ASSERT_NE(0, xbase);
  EXPECT_TRUE(spanHas(dump, xbase, 44, 75, 3));  // the text and its 7 blanks
  EXPECT_TRUE(spanHas(dump, xbase, 76, 80, 7));

  int level = dump.findRow("-F  Force DOS commands during SCAN.   -Vx  Set log file detail level");
  ASSERT_NE(0, level);
  EXPECT_TRUE(spanHas(dump, level, 39, 43, 10));
  int range = dump.findRow("-G  Process XMail bases only.               (0=minimum");
  ASSERT_NE(0, range);
  // This line continues the text of -Vx on the right, with no label of its own there, so attribute
  // 3 runs unbroken from column 5 to the closing full stop in column 77.
  EXPECT_TRUE(spanHas(dump, range, 5, 77, 3));
  EXPECT_NE(0, dump.findRow("Refer to the documentation for more specific information."));
}

TEST(DovrecalScreen, FatalErrorInWhiteThenBlinkingLightRed) {
  DovrecalHome bbs(HomeLayout::Relative);
  std::remove(bbs.file("STATUS.DAT").c_str());
  ScreenDump dump = runWithDump(bbs, {"TOSS"});
  int row = dump.findRow("Error: STATUS.DAT not found");
  ASSERT_NE(0, row);
  EXPECT_TRUE(spanHas(dump, row, 1, 7, 15));
  // 140 is 128 + 12: the blink bit of a text mode attribute added to light red.
  EXPECT_TRUE(spanHas(dump, row, 8, 27, 140));
  // The line end is written in attribute 140 too: the next row is where
  // the cursor went, untouched.
  EXPECT_TRUE(spanHas(dump, row, 28, 80, 7));
}

TEST(DovrecalScreen, UnknownWordsAndTheNetworkAddress) {
  DovrecalHome bbs(HomeLayout::Relative);
  ScreenDump dump = runWithDump(bbs, {"toss", "junk"});
  int unknown = dump.findRow("Unknown argument \"JUNK\" ignored.");
  ASSERT_NE(0, unknown);
  // The opening quote belongs to the text before the word, in column 18, and the closing one to
  // the text after it, so only the four letters of JUNK have attribute 14.
  EXPECT_TRUE(spanHas(dump, unknown, 1, 18, 3));
  EXPECT_TRUE(spanHas(dump, unknown, 19, 22, 14));
  EXPECT_TRUE(spanHas(dump, unknown, 23, 32, 3));
  int address = dump.findRow("Network address: 1:234/56.7");
  ASSERT_NE(0, address);
  EXPECT_TRUE(spanHas(dump, address, 1, 17, 3));
  EXPECT_TRUE(spanHas(dump, address, 18, 27, 14));
}

TEST(DovrecalScreen, UnknownConfigurationLines) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", "whatever 1\n");
  ScreenDump dump = runWithDump(bbs, {"TOSS"});
  int row = dump.findRow("Unknown configuration command \"WHATEVER\" ignored.");
  ASSERT_NE(0, row);
  EXPECT_TRUE(spanHas(dump, row, 1, 31, 3));
  // WHATEVER has 8 letters and follows 31 columns of text, which puts it in columns 32 to 39.
  EXPECT_TRUE(spanHas(dump, row, 32, 39, 14));
  EXPECT_TRUE(spanHas(dump, row, 40, 49, 3));
}

TEST(DovrecalScreen, DeletionRulesAndTheirTotal) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The rule is written in lower case and shown in upper case, and it is loaded because the run is
  // given -D.
  bbs.write("DOVRECAL.DEL", "general from *spam\n");
  ScreenDump dump = runWithDump(bbs, {"TOSS", "-D"});
  int loading = dump.findRow("Loading deletion file:");
  ASSERT_NE(0, loading);
  EXPECT_TRUE(spanHas(dump, loading, 1, 22, 3));
  int rule = dump.findRow("- Delete messages in area GENERAL from *SPAM");
  ASSERT_NE(0, rule);
  EXPECT_TRUE(spanHas(dump, rule, 1, 26, 2));
  EXPECT_TRUE(spanHas(dump, rule, 27, 33, 15));
  EXPECT_TRUE(spanHas(dump, rule, 34, 39, 2));
  EXPECT_TRUE(spanHas(dump, rule, 40, 44, 15));
  int total = dump.findRow("Deletion file loaded, total of 1 name.");
  ASSERT_NE(0, total);
  EXPECT_TRUE(spanHas(dump, total, 1, 31, 3));
  // One rule makes a total of one digit and the singular "name"; a second rule would change both
  // the text and the columns.
  EXPECT_TRUE(spanHas(dump, total, 32, 32, 14));
  EXPECT_TRUE(spanHas(dump, total, 33, 38, 3));
}

TEST(DovrecalScreen, AreaLineAndTotals) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("ECHO"));
  bbs.writeBoards({areaHeldIn("GENERAL", "ECHO\\", 1)});
  ScreenDump dump = runWithDump(bbs, {"TOSS"});
  int row = dump.findRow("Area: GENERAL   Type: EchoMail   Inbound: 0 of 0 messages");
  ASSERT_NE(0, row) << dump.rowText(8) << "\n" << dump.rowText(9);
  EXPECT_TRUE(spanHas(dump, row, 1, 6, 3));
  // The area name is padded to 10 columns and the type to 11, with the padding in the colour of
  // the value: 7 to 16 and 23 to 33.
  EXPECT_TRUE(spanHas(dump, row, 7, 16, 11));
  EXPECT_TRUE(spanHas(dump, row, 17, 22, 2));
  EXPECT_TRUE(spanHas(dump, row, 23, 33, 10));
  EXPECT_TRUE(spanHas(dump, row, 34, 42, 6));
  EXPECT_TRUE(spanHas(dump, row, 43, 57, 14));
  int totals = dump.findRow("Inbound totals: 0 of 0 messages tossed");
  ASSERT_NE(0, totals);
  EXPECT_TRUE(spanHas(dump, totals, 1, 38, 15));
}

TEST(DovrecalScreen, AShortResultLeavesNothingOfTheScanningText) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("ECHO"));
  bbs.writeBoards({areaHeldIn("GENERAL", "ECHO\\", 1)});
  ScreenDump dump = runWithDump(bbs, {"RESET"});
  int row = dump.findRow("Area: GENERAL   Type: EchoMail   Reset: Message #1");
  ASSERT_NE(0, row);
  // The whole row is compared, because findRow also accepts a row with more text behind the match.
  // The result has 50 characters, so 30 blanks must follow up to column 80; any rest of a longer
  // text written there earlier would show.
  EXPECT_EQ("Area: GENERAL   Type: EchoMail   Reset: Message #1" + std::string(30, ' '),
            dump.rowText(row));
}

TEST(DovrecalScreen, QuietHeadingInGreen) {
  DovrecalHome bbs(HomeLayout::Relative);
  ScreenDump dump = runWithDump(bbs, {"RESET", "-Q"});
  int row = dump.findRow("Resetting high-water marks...");
  ASSERT_NE(0, row);
  EXPECT_TRUE(spanHas(dump, row, 1, 29, 2));
}

}  // namespace
