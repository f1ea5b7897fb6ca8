// BULLMAKE through a power cut: `bullmake B` recorded below its home
// (testsupport/power_cut.h) and cut at every operation boundary, in each
// disk state POSIX allows: every bulletin and the bulletin list must be
// the old file whole or the new one whole. With its syncs ignored by the
// harness, the same run must be found leaving torn files.
//
// TALVENOR_POWER_CUT_FULL=1 takes every state (the CI form a sample).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"
#include "testsupport/power_cut.h"

namespace {

using namespace bullmake_test;

WholeFileKill bulletinRun() {
  WholeFileKill writer;
  writer.prepare = [](const ScratchDir& dir) {
    makeDirectories(dir.file("DATA"));
    makeDirectories(dir.file("ANSI"));
    writeFileBytes(dir.file("talvenor.dat"), talvenorDatBytes("DATA\\", "ANSI\\"));
    writeFileBytes(dir.file("DATA/USER.LST"), userRecordBytes(User{"SYSOP"}));
    std::vector<Bytes> list{placeholderBulletinBytes()};
    for (int b = 1; b <= 3; ++b) {
      list.push_back(bulletinRecordBytes("Bulletin " + std::to_string(b), b % 2 ? "DK" : "CN",
                                         "B" + std::to_string(b) + ".MSG", 20));
      writeFileText(dir.file("ANSI/B" + std::to_string(b) + ".MSG"),
                    "Last night's bulletin " + std::to_string(b) + "\r\n");
    }
    writeFileBytes(dir.file("config.DAT"), concatenated(list));
  };
  writer.run = [](const ScratchDir& dir) {
    BinaryRun run;
    run.program = "bullmake";
    run.args = {"B"};
    run.directory = dir.path();
    return run;
  };
  writer.files = {"ANSI/B1.MSG", "ANSI/B2.MSG", "ANSI/B3.MSG", "config.DAT"};
  return writer;
}

TEST(BullmakePowerCutTest, EveryBulletinIsOldOrNewWholeAfterACut) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  PowerCutTally tally = cutWholeFileWriter(bulletinRun(), {}, powerCutSample(40));
  EXPECT_GT(tally.states(), 0);
  EXPECT_EQ(0, tally.failed()) << tally.report("bullmake B, cut");

  PowerCutModel noSyncs;
  noSyncs.fsyncIgnored = true;
  PowerCutTally unsynced = cutWholeFileWriter(bulletinRun(), noSyncs, 0);
  EXPECT_GT(unsynced.failed(), 0) << unsynced.report("bullmake B, syncs ignored");
}

}  // namespace
