// The bulletin run and the command line end to end: `bullmake B` and the
// start menu in a BBS home built byte by byte, and every run-time error the
// run can meet, with its DOS error number as exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

// A home with one user, one file area and a statistics log, so that every
// kind of bulletin finds its input.
void fullData(BullmakeHome& home) {
  // Users for the DK, MC and CN bulletins. ALICE has a download figure and a call, and the CN
  // check further down looks for her name.
  home.users({{.name = "ALICE", .downloadKb = 5, .callCount = 1}});
  home.data("uploads.dat", fileAreaRecordBytes("Files", "FILES"));
  // The list name FILES of the area above leads to this FILES.DIR. Its first 146 bytes are record
  // 0, which the run must be able to read: a shorter file ends it with error 100. A.ZIP follows as
  // record 1.
  home.data("FILES.DIR", concatenated({Bytes(146, 0), dirRecordBytes("A.ZIP", "a", 1, 8)}));
  home.data("zlog.dat", dayStatsRecordBytes(DayStats{}));
}

// Counts CRLF pairs, stepping over both bytes after each hit. Text behind the last CRLF is not
// counted: "a\r\nb\r\nc" gives 2.
size_t lineCount(const std::string& text) {
  size_t lines = 0;
  for (size_t at = text.find(CRLF); at != std::string::npos; at = text.find(CRLF, at + 2)) ++lines;
  return lines;
}

}  // namespace

// The progress line shows which generators ran. DK adds five dots, CN, FL, TD and YS three each,
// so with the four fixed ones 21 stand between the two words. Since both words are part of the
// search text, one dot more or less fails the test.
TEST(BulletinRun, ProgressLineGrowsByTheDotsOfEachGenerator) {
  BullmakeHome home;
  fullData(home);
  // The last five records have sort types the run passes over without an error: CC, CH, the
  // unknown XX, "dk" in lower case and "DKX", which merely starts with a known type. The match is
  // therefore exact, in case and in length.
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Top", "DK", "B1.MSG", 3),
                  bulletinRecordBytes("Users", "CN", "B2.MSG", 0),
                  bulletinRecordBytes("Files", "FL", "B3.MSG", 0),
                  bulletinRecordBytes("Top files", "TD", "B4.MSG", 3),
                  bulletinRecordBytes("Day", "YS", "B5.MSG", 0),
                  bulletinRecordBytes("Later", "CC", "B6.MSG", 0),
                  bulletinRecordBytes("Later", "CH", "B7.MSG", 0),
                  bulletinRecordBytes("Lower", "dk", "B8.MSG", 3),
                  bulletinRecordBytes("Unknown", "XX", "B9.MSG", 3),
                  bulletinRecordBytes("Longer", "DKX", "BA.MSG", 3)});
  BinaryResult result = home.run({"B"});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  // Four dots of its own, five for the ranking, three for each other one.
  EXPECT_NE(result.out.find("Working" + rep('.', 4 + 5 + 3 + 3 + 3 + 3) + "Finished."),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Creating Talvenor Bulletins, please wait."), std::string::npos);
  EXPECT_NE(result.out.find("Bulletin Creator for Talvenor v1.00b1"), std::string::npos);
  for (const char* written : {"B1.MSG", "B2.MSG", "B3.MSG", "B4.MSG", "B5.MSG"}) {
    EXPECT_TRUE(home.hasBulletin(written)) << written;
  }
  // A skipped record leaves neither a file nor a dot, and the exit code stays 0.
  for (const char* skipped : {"B6.MSG", "B7.MSG", "B8.MSG", "B9.MSG", "BA.MSG"}) {
    EXPECT_FALSE(home.hasBulletin(skipped)) << skipped;
  }
}

// A config.DAT of zero bytes is a valid list, whereas a missing one ends the run with error 2. The
// DATA files are not set up here, as no generator gets to open them.
TEST(BulletinRun, EmptyListWritesNothing) {
  BullmakeHome home;
  home.bulletins({});
  BinaryResult result = home.run({"B"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("Working....Finished."), std::string::npos) << result.out;
}

// Record 0 usually holds a placeholder in these tests, but the run does not pass over it by
// position: a real sort type there produces its bulletin.
TEST(BulletinRun, RecordZeroIsProcessedLikeAnyOther) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({bulletinRecordBytes("Day", "YS", "ZERO.MSG", 0)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  EXPECT_TRUE(home.hasBulletin("ZERO.MSG"));
}

// Both ends of the range are covered: 1 and 20 stay as stored, while 0, -5 and 25 become 20. The
// home has far fewer than 20 users and a single file, so the row count follows the setting and not
// the data.
TEST(BulletinRun, CountOutsideOneToTwentyBecomesTwenty) {
  BullmakeHome home;
  fullData(home);
  struct Case {
    int stored;
    size_t rows;
  } cases[] = {{0, 20}, {-5, 20}, {25, 20}, {7, 7}, {1, 1}, {20, 20}};
  for (const Case& c : cases) {
    // The home is reused, so each pass replaces the list and both bulletins of the pass before.
    // For a stored 7, R.MSG must have 1 + 3 + 7 + 1 = 12 lines and T.MSG 11.
    home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Top", "DK", "R.MSG", c.stored),
                    bulletinRecordBytes("Top", "TD", "T.MSG", c.stored)});
    ASSERT_EQ(home.run({"B"}).exitCode, 0);
    // Header, three heading lines, the rows, the bottom line.
    EXPECT_EQ(lineCount(home.bulletinText("R.MSG")), 1 + 3 + c.rows + 1) << c.stored;
    // Header, two heading lines, the rows, the bottom line.
    EXPECT_EQ(lineCount(home.bulletinText("T.MSG")), 1 + 2 + c.rows + 1) << c.stored;
  }
}

TEST(BulletinRun, TwoRecordsWithTheSameFileLeaveTheLaterBulletin) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("First", "FL", "SAME.MSG", 0),
                  bulletinRecordBytes("Second", "FL", "SAME.MSG", 0)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  // Eight characters are the two bytes of the colour code and the six letters of "Second", so the
  // later header must open the file.
  EXPECT_EQ(home.bulletinText("SAME.MSG").substr(0, 8), C(3) + "Second");
}

TEST(CommandLine, OnlyTheFirstCharacterOfTheFirstParameterCounts) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Day", "YS", "D.MSG", 0)});

  // The valid "B" in second place must not rescue the unknown "X": the run ends with code 1 and
  // D.MSG is not written.
  BinaryResult usage = home.run({"X", "B"});
  EXPECT_EQ(usage.exitCode, 1);  // nothing done
  EXPECT_EQ(usage.err,
            "bullmake: unknown parameter \"X\"; B writes the bulletins, C edits config.DAT\n");
  EXPECT_NE(usage.out.find("Possible Command Paramaters: C, Config or B, Make Files."),
            std::string::npos);
  EXPECT_FALSE(home.hasBulletin("D.MSG"));

  // A lower-case word works by its first letter, and the "C" after it is ignored.
  BinaryResult run = home.run({"bulletins", "C"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(home.hasBulletin("D.MSG"));

  // The key Q leaves the editor. Without it the input would run out at the prompt, which the
  // screen tests expect to end with code 255.
  BinaryResult editor = home.run({"Config"}, "Q");
  EXPECT_EQ(editor.exitCode, 0);
  EXPECT_NE(editor.out.find("Number   Sort Type    File Name    Header"), std::string::npos);
}

TEST(StartMenu, ShowsItsItemsAndEnterEndsWithoutDoingAnything) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Day", "YS", "D.MSG", 0)});
  // The menu passes over x and z and goes on waiting; Enter then ends the program with code 0.
  BinaryResult result = home.run({}, "xz\r");
  EXPECT_EQ(result.exitCode, 0);
  // The menu banner has a capital "For", the banner of the run a small "for", so this text also
  // tells the two screens apart.
  EXPECT_NE(result.out.find("Bulletin Creator For Talvenor v1.00b1"), std::string::npos);
  EXPECT_NE(result.out.find(" [B] Bulletins - Create Bulletins"), std::string::npos);
  EXPECT_NE(result.out.find(" [C] Config - Configure Program"), std::string::npos);
  EXPECT_NE(result.out.find(" [Q] Quit"), std::string::npos);
  EXPECT_NE(result.out.find(" Selection:"), std::string::npos);
  EXPECT_FALSE(home.hasBulletin("D.MSG"));
}

TEST(StartMenu, BStartsTheRunAndCTheEditor) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Day", "YS", "D.MSG", 0)});
  // The menu takes its letters in either case: b and c here, Q below.
  EXPECT_EQ(home.run({}, "b").exitCode, 0);
  EXPECT_TRUE(home.hasBulletin("D.MSG"));
  // The first key opens the editor from the menu, the second quits it.
  BinaryResult editor = home.run({}, "cq");
  EXPECT_EQ(editor.exitCode, 0);
  EXPECT_NE(editor.out.find("[Q=Quit] Do You Wish To (C)hange, (A)dd, Or (D)elete A Bulletin?"),
            std::string::npos);
  EXPECT_EQ(home.run({}, "Q").exitCode, 0);
}

TEST(StartMenu, AnExtendedKeyIsNoChoice) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Day", "YS", "D.MSG", 0)});
  // F8 arrives as 0 and the scan code 0x42, the code of "B".
  std::string keys = std::string(1, '\0') + "\x42" + "q";
  EXPECT_EQ(home.run({}, keys).exitCode, 0);
  EXPECT_FALSE(home.hasBulletin("D.MSG"));
}

// Every file the run needs, missing or short: the run-time error report on
// the console and the DOS error number as exit code.
TEST(BulletinRunErrors, EachMissingOrShortFileStopsTheRunWithItsDosError) {
  // The sort type picks a generator that opens the spoiled file, as a DATA file is missed only
  // when its bulletin is made. Error 2 is a file not found, 3 a path not found, 100 a read past
  // the end: 5720 bytes are one short of talvenor.dat's 5721.
  struct Case {
    const char* what;
    const char* sortType;
    void (*spoil)(BullmakeHome&);
    int error;
  } cases[] = {
      {"talvenor.dat missing", "YS",
       [](BullmakeHome& h) { std::remove(h.dir.file("talvenor.dat").c_str()); }, 2},
      {"talvenor.dat short", "YS",
       [](BullmakeHome& h) { writeFileBytes(h.dir.file("talvenor.dat"), Bytes(5720, 0)); }, 100},
      {"config.DAT missing", "YS",
       [](BullmakeHome& h) { std::remove(h.dir.file("config.DAT").c_str()); }, 2},
      {"USER.LST missing", "DK",
       [](BullmakeHome& h) { std::remove(h.dir.file("DATA/USER.LST").c_str()); }, 2},
      {"USER.LST without record 0", "MC",
       [](BullmakeHome& h) { writeFileBytes(h.dir.file("DATA/USER.LST"), Bytes()); }, 100},
      {"USER.LST missing for the user list", "CN",
       [](BullmakeHome& h) { std::remove(h.dir.file("DATA/USER.LST").c_str()); }, 2},
      {"uploads.dat missing", "FL",
       [](BullmakeHome& h) { std::remove(h.dir.file("DATA/uploads.dat").c_str()); }, 2},
      {"uploads.dat missing for top downloads", "TD",
       [](BullmakeHome& h) { std::remove(h.dir.file("DATA/uploads.dat").c_str()); }, 2},
      {"list file missing", "TD",
       [](BullmakeHome& h) { std::remove(h.dir.file("DATA/FILES.DIR").c_str()); }, 2},
      {"list file without record 0", "FL",
       [](BullmakeHome& h) { writeFileBytes(h.dir.file("DATA/FILES.DIR"), Bytes(100, 0)); }, 100},
      {"zlog.dat missing", "YS",
       [](BullmakeHome& h) { std::remove(h.dir.file("DATA/zlog.dat").c_str()); }, 2},
      {"zlog.dat empty", "YS",
       [](BullmakeHome& h) { writeFileBytes(h.dir.file("DATA/zlog.dat"), Bytes()); }, 100},
      {"ANSI directory missing", "YS",
       [](BullmakeHome& h) { std::filesystem::remove_all(h.dir.file("ANSI")); }, 3},
      {"DATA directory missing", "DK",
       [](BullmakeHome& h) { std::filesystem::remove_all(h.dir.file("DATA")); }, 3},
  };
  for (const Case& c : cases) {
    // A fresh home for each case, since spoiling removes or cuts files the next case needs. It
    // comes last, after the complete home is written.
    BullmakeHome home;
    fullData(home);
    home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("X", c.sortType, "X.MSG", 5)});
    c.spoil(home);
    BinaryResult result = home.run({"B"});
    EXPECT_EQ(result.exitCode, c.error) << c.what << "\n" << result.out << result.err;
    char report[32];
    // The report pads the number to three digits: error 2 is looked for as "Runtime error 002 at
    // ".
    std::snprintf(report, sizeof report, "Runtime error %03d at ", c.error);
    EXPECT_NE(result.out.find(report), std::string::npos) << c.what << "\n" << result.out;
    EXPECT_EQ(result.out.find("Finished."), std::string::npos) << c.what;
  }
}

// The bulletins are put in place together at the end of a run; one that
// stops on the way still puts in place those written before the failure,
// and leaves last night's of the failed one and of every later one.
TEST(BulletinRunErrors, AStoppedRunPutsInPlaceTheBulletinsWrittenBeforeIt) {
  BullmakeHome home;
  fullData(home);
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Top", "DK", "B1.MSG", 3),
                  bulletinRecordBytes("Users", "CN", "B2.MSG", 0),
                  bulletinRecordBytes("Files", "FL", "B3.MSG", 0),
                  bulletinRecordBytes("Day", "YS", "B4.MSG", 0)});
  for (const char* name : {"B1.MSG", "B2.MSG", "B3.MSG", "B4.MSG"})
    writeFileText(home.dir.file(std::string("ANSI/") + name), "Last night's\r\n");
  // Makes the third record, FL, fail. DK and CN before it do not need this file, and YS after it
  // would succeed, so an old B4.MSG proves that the run stopped there instead of going on to the
  // next record.
  std::remove(home.dir.file("DATA/FILES.DIR").c_str());
  BinaryResult result = home.run({"B"});
  EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
  // A new bulletin opens with the colour code, last night's text with a plain letter.
  EXPECT_EQ(home.bulletinText("B1.MSG").substr(0, 2), C(3));
  EXPECT_NE(home.bulletinText("B2.MSG").find("ALICE"), std::string::npos);
  EXPECT_EQ(home.bulletinText("B3.MSG"), "Last night's\r\n");
  EXPECT_EQ(home.bulletinText("B4.MSG"), "Last night's\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home.dir.file("ANSI")))
    names.push_back(entry.path().filename().string());
  // The directory iterator gives no fixed order, so the names are sorted before the comparison. An
  // exact match also shows that no temporary file stayed behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B1.MSG", "B2.MSG", "B3.MSG", "B4.MSG"}));
}
