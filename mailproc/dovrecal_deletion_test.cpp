// DOVRECAL.DEL end to end: the rules it reports, the lines it rejects and
// its limit of 50 rules.
#include <gtest/gtest.h>

#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"

namespace {

using namespace dovrecal_test;

// Runs the program as a whole against a fresh home per test and judges DOVRECAL.DEL handling by
// the console text it prints. A test writes the rule file, starts a TOSS or SCAN, and compares
// what afterAddress keeps of the output with the loader's report followed by the totals line. The
// homes get no messages, so the totals stay at 0 of 0 and the differences come from the loader
// alone.
const std::string TOSS_TAIL = "\n\nInbound totals: 0 of 0 messages tossed\n";

TEST(DovrecalDeletionFile, ReportsEachAcceptedRuleAndTheTotal) {
  DovrecalHome bbs(HomeLayout::Relative);
  // Area names are cut to eight characters, so Averylongareaname becomes AVERYLON. The kind word
  // is matched on its first letters only, which is why Bothways counts as BOTH. Blanks inside a
  // name are kept, while those before the semicolon are trimmed.
  bbs.write("DOVRECAL.DEL",
            "*ALL* FROM *SPAM\n"
            "; a comment\n"
            "\n"
            "   general   to   John   Doe   ; trailing comment\n"
            "Averylongareaname Bothways x\n"
            "LOCAL FROM\n"           // no name: rejected
            "LOCAL SENT Some One\n"  // no kind: rejected
            "   \n");
  BinaryResult result = bbs.run({"TOSS", "-D"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(
      "\n"
      "Loading deletion file:\n"
      "\n"
      "- Delete messages in area *ALL* from *SPAM\n"
      "- Delete messages in area GENERAL to JOHN   DOE\n"
      "- Delete messages in area AVERYLON from/to X\n"
      "\n"
      "Deletion file loaded, total of 3 names.\n" +
          TOSS_TAIL,
      afterAddress(result.out));
}

TEST(DovrecalDeletionFile, OneRuleIsOneName) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.DEL", "GENERAL TO Sysop\n");
  // The config line turns deletion on here, since this run is given no -D.
  bbs.write("DOVRECAL.CFG", "DELETE\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(
      "\nLoading deletion file:\n\n- Delete messages in area GENERAL to SYSOP\n\n"
      "Deletion file loaded, total of 1 name.\n" +
          TOSS_TAIL,
      afterAddress(result.out));
}

TEST(DovrecalDeletionFile, AFileOfRejectedLinesLoadsNothing) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.DEL", "GENERAL FROM\n; only this\nGENERAL\n  \n");
  BinaryResult result = bbs.run({"TOSS", "-D"});
  // The heading is printed before any line is parsed, so it appears even though no rule follows;
  // the total is left out when the count is zero.
  EXPECT_EQ("\nLoading deletion file:\n" + TOSS_TAIL, afterAddress(result.out));
}

TEST(DovrecalDeletionFile, LoadingStopsAfterFiftyRules) {
  DovrecalHome bbs(HomeLayout::Relative);
  // A rejected line does not use up one of the fifty places, so AREA50 is still the last rule
  // taken.
  std::string lines = "BAD FROM\n";
  for (int i = 1; i <= 60; ++i)
    lines += "AREA" + std::to_string(i) + " FROM Name" + std::to_string(i) + "\n";
  bbs.write("DOVRECAL.DEL", lines);
  BinaryResult result = bbs.run({"TOSS", "-D"});
  std::string text = afterAddress(result.out);
  EXPECT_NE(std::string::npos, text.find("- Delete messages in area AREA50 from NAME50\n"));
  EXPECT_EQ(std::string::npos, text.find("AREA51"));
  EXPECT_NE(std::string::npos, text.find("Deletion file loaded, total of 50 names.\n"));
}

TEST(DovrecalDeletionFile, IsReadOnlyForATossRun) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.DEL", "GENERAL FROM Someone\n");
  // Even with -D, a SCAN must leave the rule file unread.
  BinaryResult result = bbs.run({"SCAN", "-D"});
  EXPECT_EQ(std::string::npos, result.out.find("deletion"));
  EXPECT_EQ("\n\nOutbound totals: 0 of 0 scanned messages\n", afterAddress(result.out));
}

TEST(DovrecalDeletionFile, IsReadOnlyWhenDeletionIsSwitchedOn) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.DEL", "GENERAL FROM Someone\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(TOSS_TAIL, afterAddress(result.out));
}

TEST(DovrecalDeletionFile, AMissingFileIsNoError) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run({"TOSS", "-D"});
  EXPECT_EQ(0, result.exitCode);
  // The loader returns before printing its heading when the file is not found.
  EXPECT_EQ(TOSS_TAIL, afterAddress(result.out));
}

TEST(DovrecalDeletionFile, ALongLineIsTakenInPiecesOfSeventyNine) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The first piece ends inside the name, which is cut at 36 characters;
  // the rest of the line is read as a rule of its own.
  std::string first = "GENERAL FROM " + std::string(66, 'n');
  ASSERT_EQ(79u, first.size());
  // The second piece starts at the first m; its ten letters are cut to eight as an area name.
  bbs.write("DOVRECAL.DEL", first + "mmmmmmmmmm TO rest of it\n");
  BinaryResult result = bbs.run({"TOSS", "-D"});
  std::string text = afterAddress(result.out);
  EXPECT_NE(std::string::npos,
            text.find("- Delete messages in area GENERAL from " + std::string(36, 'N') + "\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("- Delete messages in area MMMMMMMM to REST OF IT\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("total of 2 names."));
}

TEST(DovrecalDeletionFile, BinaryBytesDoNotUpsetTheLoader) {
  DovrecalHome bbs(HomeLayout::Relative);
  std::string noise;
  for (int round = 0; round < 16; ++round)
    for (int c = 0; c < 256; ++c) noise.push_back(static_cast<char>((c * 91 + round * 7) & 0xFF));
  bbs.write("DOVRECAL.DEL", noise);
  BinaryResult result = bbs.run({"TOSS", "-D", "-L"});
  EXPECT_EQ(0, result.exitCode);
  // Only the ending is checked, as the noise may or may not form rules.
  EXPECT_NE(std::string::npos, stripped(result.out).find("Inbound totals: 0 of 0 messages tossed"));
}

}  // namespace
