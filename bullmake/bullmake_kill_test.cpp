// BULLMAKE killed while it writes: `bullmake B` in the middle of its
// bulletins, `bullmake C` while it saves config.DAT. Each time the BBS
// must find every bulletin and the bulletin list either as they were or
// whole and new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"
#include "testsupport/kill_harness.h"

namespace {

using namespace bullmake_test;

void writeBusyHome(const ScratchDir& dir) {
  makeDirectories(dir.file("DATA"));
  makeDirectories(dir.file("ANSI"));
  writeFileBytes(dir.file("talvenor.dat"), talvenorDatBytes("DATA\\", "ANSI\\"));
  std::vector<Bytes> users{userRecordBytes(User{"SYSOP"})};
  for (int i = 0; i < 6000; ++i) {
    User user;
    user.name = "User " + std::to_string(i);
    user.downloadKb = 17 * i % 5000 + 1;
    user.uploadKb = 13 * i % 700;
    user.callCount = i % 90 + 1;
    user.postCount = i % 40;
    users.push_back(userRecordBytes(user));
  }
  writeFileBytes(dir.file("DATA/USER.LST"), concatenated(users));
  std::vector<Bytes> list{placeholderBulletinBytes()};
  for (int b = 1; b <= 4; ++b) {
    list.push_back(bulletinRecordBytes("Bulletin " + std::to_string(b), b % 2 ? "DK" : "CN",
                                       "B" + std::to_string(b) + ".MSG", 20));
    writeFileText(dir.file("ANSI/B" + std::to_string(b) + ".MSG"),
                  "Last night's bulletin " + std::to_string(b) + "\r\n" + std::string(3000, '.'));
  }
  writeFileBytes(dir.file("config.DAT"), concatenated(list));
}

BinaryRun bullmake(const ScratchDir& dir, const std::string& function, const std::string& keys) {
  BinaryRun run;
  run.program = "bullmake";
  run.args = {function};
  run.directory = dir.path();
  run.stdinText = keys;
  return run;
}

TEST(BullmakeKillTest, AKilledBulletinRunLeavesEachBulletinOldOrNew) {
  WholeFileKill writer;
  writer.prepare = writeBusyHome;
  writer.run = [](const ScratchDir& dir) { return bullmake(dir, "B", ""); };
  writer.files = {"ANSI/B1.MSG", "ANSI/B2.MSG", "ANSI/B3.MSG", "ANSI/B4.MSG", "config.DAT"};
  WholeFileKillReport report = killWholeFileWriter(writer, killTrials(8), 1996);
  EXPECT_EQ(0, report.broken) << report.faults;
}

TEST(BullmakeKillTest, AKilledSaveOfTheEditorLeavesTheListOldOrNew) {
  WholeFileKill writer;
  writer.prepare = [](const ScratchDir& dir) {
    writeBusyHome(dir);
    // A long list, so that its saving takes a while.
    std::vector<Bytes> list{placeholderBulletinBytes()};
    for (int b = 1; b <= 3000; ++b)
      list.push_back(bulletinRecordBytes("Bulletin " + std::to_string(b), "DK", "B.MSG", 5));
    writeFileBytes(dir.file("config.DAT"), concatenated(list));
  };
  writer.run = [](const ScratchDir& dir) {
    // Deleting an entry saves the whole list anew (an added one is only
    // appended).
    return bullmake(dir, "C", "D1\rQ");
  };
  writer.files = {"config.DAT"};
  WholeFileKillReport report = killWholeFileWriter(writer, killTrials(8), 1996);
  EXPECT_EQ(0, report.broken) << report.faults;
}

}  // namespace
