// BULLMAKE on a disk that fills up while it writes a bulletin or saves the
// bulletin list: run-time error 101, last night's file byte for byte, and
// no temporary file left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "bullmake/bulletin_creator.h"
#include "testsupport/bullmake_home.h"
#include "testsupport/full_disk.h"
#include "testsupport/scratch.h"

namespace {

using namespace bullmake_test;

// Leaves B1.MSG with an old bulletin and B2.MSG without a file, so a test can tell a kept bulletin
// from one never put in place.
void writeHome(const ScratchDir& dir) {
  makeDirectories(dir.file("DATA"));
  makeDirectories(dir.file("ANSI"));
  writeFileBytes(dir.file("talvenor.dat"), talvenorDatBytes("DATA\\", "ANSI\\"));
  std::vector<Bytes> users{userRecordBytes(User{"SYSOP"})};
  // Forty users make the CN bulletin long enough that even the largest room of the first test,
  // 1500, runs out inside it.
  for (int i = 0; i < 40; ++i) users.push_back(userRecordBytes(User{"User " + std::to_string(i)}));
  writeFileBytes(dir.file("DATA/USER.LST"), concatenated(users));
  writeFileBytes(
      dir.file("config.DAT"),
      concatenated({placeholderBulletinBytes(), bulletinRecordBytes("Our users", "CN", "B1.MSG", 0),
                    bulletinRecordBytes("Top callers", "DK", "B2.MSG", 5)}));
  writeFileText(dir.file("ANSI/B1.MSG"), "Last night's bulletin\r\n");
}

// Uses the scratch directory both as drive C and as current directory, and hands over the
// program's function instead of starting the built binary. A room of -1 serves for the run that
// must complete.
FullDiskResult runFull(const ScratchDir& dir, const std::vector<std::string>& args,
                       const std::string& keys, int64_t room, const std::string& part) {
  FullDiskRun run;
  run.driveC = dir.path();
  run.directory = dir.path();
  run.args = args;
  run.keys = keys;
  run.room = room;
  run.pathPart = part;
  return runOnFullDisk(runBulletinCreator, run);
}

TEST(BullmakeFullDiskTest, AFullDiskKeepsLastNightsBulletinWhole) {
  for (int64_t room : {0, 1, 80, 500, 1500}) {
    ScratchDir dir;
    writeHome(dir);
    Bytes old = readFileBytes(dir.file("ANSI/B1.MSG"));
    FullDiskResult result = runFull(dir, {"B"}, "", room, "ANSI");
    // One newline means the error output is a single line, however far the writing got.
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << room << result.err;
    EXPECT_EQ(101, result.exitCode) << room;
    EXPECT_NE(std::string::npos, result.transcript.find("Runtime error 101 at ")) << room;
    EXPECT_EQ(old, readFileBytes(dir.file("ANSI/B1.MSG"))) << room;
    // Neither a temporary file nor a B2.MSG may appear: the run stops in the first bulletin.
    EXPECT_EQ(std::set<std::string>{"B1.MSG"}, entryNames(dir.file("ANSI"))) << room;
  }
}

TEST(BullmakeFullDiskTest, AFullDiskInALaterBulletinKeepsItsOldOneAndPutsTheEarlierInPlace) {
  // The bulletins of a run go in place together at its end; stopped in B2,
  // the run still puts B1 in place, whole.
  ScratchDir whole;
  writeHome(whole);
  // A run without the limit supplies the sizes and the expected B1.MSG. The comparison below
  // relies on equal homes giving equal bytes.
  ASSERT_EQ(0, runFull(whole, {"B"}, "", -1, "ANSI").exitCode);
  Bytes newFirst = readFileBytes(whole.file("ANSI/B1.MSG"));
  int64_t firstSize = static_cast<int64_t>(newFirst.size());
  int64_t secondSize = static_cast<int64_t>(readFileBytes(whole.file("ANSI/B2.MSG")).size());
  // The room runs out at B2's first byte, after one byte, halfway and one byte before its end.
  // With sizes of 2000 and 600 that would be 2000, 2001, 2300 and 2599.
  for (int64_t room :
       {firstSize, firstSize + 1, firstSize + secondSize / 2, firstSize + secondSize - 1}) {
    ScratchDir dir;
    writeHome(dir);
    // writeHome gives B2.MSG no old file, so one is added here to be kept.
    writeFileText(dir.file("ANSI/B2.MSG"), "Last night's top callers\r\n");
    Bytes oldSecond = readFileBytes(dir.file("ANSI/B2.MSG"));
    FullDiskResult result = runFull(dir, {"B"}, "", room, "ANSI");
    EXPECT_EQ(101, result.exitCode) << room;
    EXPECT_EQ(newFirst, readFileBytes(dir.file("ANSI/B1.MSG"))) << room;
    EXPECT_EQ(oldSecond, readFileBytes(dir.file("ANSI/B2.MSG"))) << room;
    EXPECT_EQ((std::set<std::string>{"B1.MSG", "B2.MSG"}), entryNames(dir.file("ANSI"))) << room;
  }
}

TEST(BullmakeFullDiskTest, AFullDiskWhileSavingKeepsTheListAndLeavesNoTemporaryFile) {
  // Deleting entry 1 saves the list anew: 2 records, 332 bytes.
  for (int64_t room : {0, 1, 165, 166, 200, 331}) {
    ScratchDir dir;
    writeHome(dir);
    Bytes old = readFileBytes(dir.file("config.DAT"));
    std::set<std::string> before = entryNames(dir.path());
    // D, entry 1 and Enter start the save; the Q behind them would end the editor with code 0 if
    // the save went through.
    FullDiskResult result = runFull(dir, {"C"}, "D1\rQ", room, "");
    EXPECT_EQ(101, result.exitCode) << room;
    EXPECT_NE(std::string::npos, result.transcript.find("Runtime error 101 at ")) << room;
    EXPECT_EQ(old, readFileBytes(dir.file("config.DAT"))) << room;
    EXPECT_EQ(before, entryNames(dir.path())) << room;
  }
}

}  // namespace
