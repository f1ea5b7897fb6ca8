// The bulletin list editor end to end: `bullmake C` with keys on standard
// input, config.DAT's bytes checked afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

// Record 0 has a header that occurs nowhere else in the fixture, so finding "placeholder" on the
// screen would mean the listing had started one record too early.
Bytes record0() {
  return bulletinRecordBytes("placeholder", "", "", 0);
}

// Records 0 to 3: a ranking, a file list and the statistics (with a stored
// count of 99, shown as 20).
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entry 2 keeps a lower-case file name so the tests can tell the listing, which shows the
    // stored case, from a change, which upper-cases it.
    home.bulletins({record0(), bulletinRecordBytes("Top Downloaders", "DK", "BULLET1.MSG", 10),
                    bulletinRecordBytes("All Files", "FL", "bullet2.msg", 0),
                    bulletinRecordBytes("Stats", "YS", "BULLETA.MSG", 99)});
    // Taken once the list is written. A test that calls home.bulletins again must not compare with
    // it, because it still holds these four records.
    before = configBytes();
  }

  Bytes configBytes() const { return readFileBytes(home.dir.file("config.DAT")); }
  // Records are 166 bytes with no file header, so record 2 is bytes 332 to 497. With k equal to
  // the number of records the result is empty, and beyond that substr throws.
  Bytes recordOf(size_t k) const { return configBytes().substr(166 * k, 166); }
  // Parameter C goes straight to the editor, past the start menu. The keys must answer every
  // prompt in turn and end with Q at the command prompt, unless the run is meant to stop earlier.
  BinaryResult edit(const std::string& keys) const { return home.run({"C"}, keys); }

  static size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    // The search resumes one character after each match, so overlapping matches would count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++count;
    }
    return count;
  }

  BullmakeHome home;
  Bytes before;
};

}  // namespace

TEST_F(EditorTest, ListShowsEntriesFromRecordOneWithCountsOnlyForKindsThatTakeOne) {
  BinaryResult result = edit("Q");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("Number   Sort Type    File Name    Header"), std::string::npos);
  // The count column is four blanks, two digits and five blanks. Kinds without a count get eleven
  // blanks instead, which keeps the file names of both sorts of line in one column.
  EXPECT_NE(result.out.find("1        DK    10     BULLET1.MSG  Top Downloaders"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("2        FL           bullet2.msg  All Files"), std::string::npos);
  EXPECT_NE(result.out.find("3        YS           BULLETA.MSG  Stats"), std::string::npos);
  EXPECT_EQ(result.out.find("placeholder"), std::string::npos);
  EXPECT_EQ(configBytes(), before);
}

// 0 and 99 lie on either side of the range, and both are replaced while the table is filled from
// the file.
TEST_F(EditorTest, StoredCountOutsideOneToTwentyIsShownAsTwenty) {
  home.bulletins({record0(), bulletinRecordBytes("Zero", "DK", "B1.MSG", 0),
                  bulletinRecordBytes("Many", "TD", "B2.MSG", 99)});
  BinaryResult result = edit("Q");
  EXPECT_NE(result.out.find("1        DK    20     B1.MSG  Zero"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("2        TD    20     B2.MSG  Many"), std::string::npos);
}

TEST_F(EditorTest, AddWritesANewRecordAtTheEnd) {
  // The header and the count are lines and need Enter. A code ends by itself after two keys, so
  // "dk" has no Enter, while the one-key code "1" does; an Enter after "dk" would be taken as an
  // empty count and abandon the command.
  BinaryResult result = edit(
      "A"
      "New Header\r"
      "1\r"
      "dk"
      "5\r"
      "Q");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(configBytes(), before + bulletinRecordBytes("New Header", "DK", "BULLET1.MSG", 5));
  EXPECT_NE(result.out.find("Possible Sort types..."), std::string::npos);
  EXPECT_NE(result.out.find("MC - Message/ Calls"), std::string::npos);
  EXPECT_NE(result.out.find("YS - Yesterdays Stats"), std::string::npos);
  // The list is read again after the command, so the new record appears as entry 4. Its count is
  // padded to two places, hence five blanks before the 5.
  EXPECT_NE(result.out.find("4        DK     5     BULLET1.MSG  New Header"), std::string::npos);
}

// Two keys give the longest name, BULLETAB.MSG, which exactly fills the limit of 12 characters.
// Enter alone leaves the code empty and still makes a name.
TEST_F(EditorTest, AddBuildsTheFileNameFromTheCodeKeys) {
  struct Case {
    std::string keys;
    std::string fileName;
  } cases[] = {
      {"1\r", "BULLET1.MSG"}, {"ab", "BULLETAB.MSG"}, {"\r", "BULLET.MSG"}, {"z\r", "BULLETZ.MSG"}};
  for (const Case& c : cases) {
    // Starting again from record 0 alone makes the added entry record 1 in each case.
    home.bulletins({record0()});
    ASSERT_EQ(edit("A"
                   "Head\r" +
                   c.keys +
                   "fl"
                   "Q")
                  .exitCode,
              0)
        << c.fileName;
    // A kind without a count stores the fresh slot's count, 0.
    EXPECT_EQ(recordOf(1), bulletinRecordBytes("Head", "FL", c.fileName, 0)) << c.fileName;
  }
}

TEST_F(EditorTest, AddAsksAgainForAnInvalidSortTypeAndAcceptsTheUnlistedOnes) {
  BinaryResult result = edit(
      "A"
      "Head\r"
      "1\r"
      "xy"
      "cn"
      "Q");
  EXPECT_EQ(result.exitCode, 0);
  // The help is printed at the top of the sort type loop, so its second appearance shows that "xy"
  // was refused. CN is accepted although the help does not name it.
  EXPECT_EQ(occurrences(result.out, "Possible Sort types..."), 2u);
  EXPECT_EQ(recordOf(4), bulletinRecordBytes("Head", "CN", "BULLET1.MSG", 0));
  for (const char* kind : {"cc", "ch"}) {
    home.bulletins({record0()});
    ASSERT_EQ(edit(std::string("A"
                               "Head\r"
                               "1\r") +
                   kind + "Q")
                  .exitCode,
              0);
    std::string upper = kind;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
    EXPECT_EQ(recordOf(1), bulletinRecordBytes("Head", upper, "BULLET1.MSG", 0)) << kind;
  }
}

// 25 and -3 repeat the count question without going back to the sort type. The upper limit, 20, is
// itself accepted.
TEST_F(EditorTest, AddAsksAgainForACountOutsideOneToTwenty) {
  BinaryResult result = edit(
      "A"
      "Head\r"
      "2\r"
      "td"
      "25\r"
      "-3\r"
      "20\r"
      "Q");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(occurrences(result.out, "Enter Number Of Users To List (1-20):"), 3u);
  EXPECT_EQ(recordOf(4), bulletinRecordBytes("Head", "TD", "BULLET2.MSG", 20));
}

TEST_F(EditorTest, AddIsAbandonedByAnEmptySortTypeOrACountOfZero) {
  // The first three are an empty code, one blank and two blanks at the sort type prompt. The last
  // two reach the count question, where an empty line counts as 0 just as "0" does.
  for (std::string abandon : {std::string("\r"), std::string(" \r"), std::string("  "),
                              std::string("dk0\r"), std::string("dk\r")}) {
    BinaryResult result = edit(
        "A"
        "Head\r"
        "1\r" +
        abandon + "Q");
    EXPECT_EQ(result.exitCode, 0) << abandon;
    // The file is opened before the questions, but the record is written after the last one, so
    // giving up leaves every byte as it was.
    EXPECT_EQ(configBytes(), before) << abandon;
  }
}

// The header is cut twice: the editor keeps 100 of the 120 characters, then encoding the record
// keeps 80.
TEST_F(EditorTest, AddKeepsTheFirstEightyCharactersOfTheHeader) {
  std::string header = rep('h', 120);
  ASSERT_EQ(edit("A" + header +
                 "\r"
                 "1\r"
                 "ys"
                 "Q")
                .exitCode,
            0);
  EXPECT_EQ(recordOf(4), bulletinRecordBytes(rep('h', 80), "YS", "BULLET1.MSG", 0));
}

TEST_F(EditorTest, ChangeWithEmptyAnswersRewritesTheOldContentsWithTheFileNameUpperCased) {
  // The three Enters keep the header, the file name and the sort type. FL takes no count, so the
  // next key is already a command.
  BinaryResult result = edit(
      "C"
      "2\r"
      "\r"
      "\r"
      "\r"
      "Q");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  // The stored count 0 went into the table as 20; a file list ignores it.
  EXPECT_EQ(recordOf(2), bulletinRecordBytes("All Files", "FL", "BULLET2.MSG", 20));
  // The neighbours must stay untouched: records 0 and 1 are bytes 0 to 331, and record 3 starts at
  // 498.
  EXPECT_EQ(configBytes().substr(0, 166 * 2), before.substr(0, 166 * 2));
  EXPECT_EQ(configBytes().substr(166 * 3), before.substr(166 * 3));
}

// Keeping the sort type does not keep the count. Enter at that question would mean 0 and abandon
// the change, so the old count has to be typed again.
TEST_F(EditorTest, ChangeOfAKindWithACountAsksForTheCountAgain) {
  BinaryResult result = edit(
      "C"
      "1\r"
      "\r"
      "\r"
      "\r"
      "15\r"
      "Q");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(recordOf(1), bulletinRecordBytes("Top Downloaders", "DK", "BULLET1.MSG", 15));
  // A stored count outside 1 to 20 went into the table as 20 and stays so.
  ASSERT_EQ(edit("C"
                 "3\r"
                 "\r"
                 "\r"
                 "\r"
                 "Q")
                .exitCode,
            0);
  EXPECT_EQ(recordOf(3), bulletinRecordBytes("Stats", "YS", "BULLETA.MSG", 20));
}

TEST_F(EditorTest, ChangeReplacesHeaderFileNameAndSortType) {
  BinaryResult result = edit(
      "C"
      "2\r"
      "Busy posters\r"
      "p\r"
      "xx"
      "mp"
      "3\r"
      "Q");
  EXPECT_EQ(result.exitCode, 0);
  // "xx" is refused and the prompt comes back. Unlike adding, changing prints no help, so the
  // prompt itself is counted.
  EXPECT_EQ(occurrences(result.out, "Enter Sort Type:"), 2u);
  EXPECT_EQ(recordOf(2), bulletinRecordBytes("Busy posters", "MP", "BULLETP.MSG", 3));
}

// The new header and file name are already in the table when the 0 arrives, but nothing has been
// written. The next showing refills the table from the file and drops them.
TEST_F(EditorTest, ChangeIsAbandonedByACountOfZero) {
  ASSERT_EQ(edit("C"
                 "1\r"
                 "New\r"
                 "9\r"
                 "\r"
                 "0\r"
                 "Q")
                .exitCode,
            0);
  EXPECT_EQ(configBytes(), before);
}

TEST_F(EditorTest, DeleteKeepsRecordZeroAndTheOthersInOrder) {
  BinaryResult result = edit(
      "D"
      "1\r"
      "Q");
  EXPECT_EQ(result.exitCode, 0);
  // The copy leaves out bytes 166 to 331, and the former entry 2 moves up to number 1.
  EXPECT_EQ(configBytes(), before.substr(0, 166) + before.substr(166 * 2));
  EXPECT_FALSE(fileExists(home.dir.file("config.tmp")));
  EXPECT_NE(result.out.find("1        FL           bullet2.msg  All Files"), std::string::npos);
}

// With entries 1 to 3 listed, 4 is the first number past the end, and the empty answer in "D\r"
// counts as 0. The refusal comes before the file is opened, and its notice is printed below the
// redrawn list.
TEST_F(EditorTest, AnEntryNumberThatIsNotListedIsRefusedAndNothingChanges) {
  for (std::string keys :
       {std::string("D9\r"), std::string("D0\r"), std::string("D-1\r"), std::string("D\r"),
        std::string("C4\r"), std::string("C0\r"), std::string("C-2\r")}) {
    BinaryResult result = edit(keys + "Q");
    EXPECT_EQ(result.exitCode, 0) << keys;
    EXPECT_EQ(configBytes(), before) << keys;
    EXPECT_NE(result.out.find("nothing was changed"), std::string::npos) << keys << result.out;
    EXPECT_FALSE(fileExists(home.dir.file("config.tmp")));
  }
}

// "12x" fails because no blank follows the digits. 99999 is well formed but exceeds 32767, the
// largest 16-bit value. The program stops inside the prompt, so the closing Q is never reached.
TEST_F(EditorTest, ANonNumericAnswerStopsWithRuntimeError106) {
  for (std::string keys : {std::string("Cabc\r"), std::string("D12x\r"),
                           std::string("A"
                                       "Head\r"
                                       "1\r"
                                       "dk"
                                       "five\r"),
                           std::string("C"
                                       "1\r"
                                       "\r"
                                       "\r"
                                       "\r"
                                       "99999\r")}) {
    BinaryResult result = edit(keys + "Q");
    EXPECT_EQ(result.exitCode, 106) << keys;
    EXPECT_NE(result.out.find("Runtime error 106 at "), std::string::npos) << keys;
    EXPECT_EQ(configBytes(), before) << keys;
  }
}

TEST_F(EditorTest, NumberAnswersMayHaveBlanksAroundThemAndTextBehindABlank) {
  // The leading blanks are skipped and reading stops at the blank after 2, so entry 2 is deleted
  // and the words are ignored.
  ASSERT_EQ(edit("D"
                 "  2 and more\r"
                 "Q")
                .exitCode,
            0);
  EXPECT_EQ(configBytes(), before.substr(0, 166 * 2) + before.substr(166 * 3));
}

TEST_F(EditorTest, OtherKeysAtTheCommandPromptAreIgnored) {
  BinaryResult result = edit("xyz123Q");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(configBytes(), before);
}

TEST_F(EditorTest, AListLongerThanTwelveEntriesIsShownAndEditedWhole) {
  std::vector<Bytes> records{record0()};
  for (int k = 1; k <= 15; ++k) {
    records.push_back(bulletinRecordBytes("Entry " + std::to_string(k), "FL",
                                          "BULLET" + std::to_string(k) + ".MSG", 0));
  }
  home.bulletins(records);
  BinaryResult result = edit(
      "C"
      "14\r"
      "Fourteen\r"
      "\r"
      "\r"
      "D"
      "15\r"
      "A"
      "Sixteen\r"
      "x\r"
      "ys"
      "Q");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  // This line comes from a showing before the deletion, since entry 15 is a different bulletin by
  // the end.
  EXPECT_NE(result.out.find("15       FL           BULLET15.MSG  Entry 15"), std::string::npos);
  Bytes config = configBytes();
  // Record 0 and 15 entries make 16 records; one is deleted and one added. The record count is
  // renewed after the deletion, so the new entry takes position 15 without leaving a gap.
  ASSERT_EQ(config.size(), 166u * 16);
  EXPECT_EQ(config.substr(166 * 14, 166),
            bulletinRecordBytes("Fourteen", "FL", "BULLET14.MSG", 20));
  EXPECT_EQ(config.substr(166 * 15, 166), bulletinRecordBytes("Sixteen", "YS", "BULLETX.MSG", 0));
}

// The expected codes are DOS error 2, file not found, and 100, a read that came up short. An empty
// config.DAT gives 100 because record 0 is read unconditionally.
TEST(EditorErrors, MissingOrEmptyFilesStopTheEditorWithTheirDosError) {
  struct Case {
    const char* what;
    void (*spoil)(BullmakeHome&);
    int error;
  } cases[] = {
      {"config.DAT missing", [](BullmakeHome&) {}, 2},
      {"config.DAT empty", [](BullmakeHome& h) { h.bulletins({}); }, 100},
      {"talvenor.dat missing",
       [](BullmakeHome& h) {
         // A usable list is put in place first, so the error can come only from talvenor.dat,
         // which the editor loads before it opens the list.
         h.bulletins({record0()});
         std::remove(h.dir.file("talvenor.dat").c_str());
       },
       2},
      {"talvenor.dat short",
       [](BullmakeHome& h) {
         h.bulletins({record0()});
         writeFileBytes(h.dir.file("talvenor.dat"), Bytes(100, 0));
       },
       100},
  };
  for (const Case& c : cases) {
    BullmakeHome home;
    c.spoil(home);
    BinaryResult result = home.run({"C"}, "Q");
    EXPECT_EQ(result.exitCode, c.error) << c.what;
    char report[32];
    // The number is printed with three digits, so error 2 is searched for as "002", while the exit
    // code is plain 2.
    std::snprintf(report, sizeof report, "Runtime error %03d at ", c.error);
    EXPECT_NE(result.out.find(report), std::string::npos) << c.what << result.out;
  }
}
