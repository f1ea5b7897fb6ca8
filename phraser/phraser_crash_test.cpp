// PHRASER stopped while it writes STRINGS.DAT, killed or by a power cut:
// the BBS must find the old table whole or the new one whole, never a mix
// or a stub.
//
// The power cut: the compile recorded (testsupport/power_cut.h) and cut at
// every operation boundary, in each disk state POSIX allows; with its
// syncs ignored by the harness, a torn table must be found.
// TALVENOR_POWER_CUT_FULL=1 takes every state (the CI form a sample).
#include <gtest/gtest.h>

#include <string>

#include "testsupport/kill_harness.h"
#include "testsupport/power_cut.h"

namespace {

// A compile of strings lines over a table of 300 old records.
WholeFileKill compileRun(int strings) {
  WholeFileKill writer;
  writer.prepare = [strings](const ScratchDir& dir) {
    std::string text;
    for (int i = 0; i < strings; ++i) text += "String number " + std::to_string(i) + "\r\n";
    writeFileText(dir.file("STRINGS.TXT"), text);
    writeFileBytes(dir.file("STRINGS.DAT"), Bytes(300 * 256, 'o'));
  };
  writer.run = [](const ScratchDir& dir) {
    BinaryRun run;
    run.program = "phraser";
    run.directory = dir.path();
    return run;
  };
  writer.files = {"STRINGS.DAT"};
  return writer;
}

TEST(PhraserKillTest, AKilledCompileLeavesTheOldTableOrTheNewOne) {
  // Long enough a compile that the kills land inside it.
  WholeFileKillReport report = killWholeFileWriter(compileRun(20000), killTrials(8), 1996);
  EXPECT_EQ(0, report.broken) << report.faults;
}

TEST(PhraserPowerCutTest, TheTableIsOldOrNewWholeAfterACut) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  PowerCutTally tally = cutWholeFileWriter(compileRun(300), {}, powerCutSample(40));
  EXPECT_GT(tally.states(), 0);
  EXPECT_EQ(0, tally.failed()) << tally.report("phraser, cut");

  PowerCutModel noSyncs;
  noSyncs.fsyncIgnored = true;
  PowerCutTally unsynced = cutWholeFileWriter(compileRun(300), noSyncs, 0);
  EXPECT_GT(unsynced.failed(), 0) << unsynced.report("phraser, syncs ignored");
}

}  // namespace
