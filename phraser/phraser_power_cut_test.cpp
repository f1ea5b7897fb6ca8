// PHRASER through a power cut: the compile recorded (testsupport/
// power_cut.h) and cut at every operation boundary, in each disk state
// POSIX allows: the BBS must find the old STRINGS.DAT whole or the new one
// whole. With its syncs ignored by the harness, a torn table must be found.
//
// TALVENOR_POWER_CUT_FULL=1 takes every state (the CI form a sample).
#include <gtest/gtest.h>

#include <string>

#include "testsupport/power_cut.h"

namespace {

WholeFileKill compileRun() {
  WholeFileKill writer;
  writer.prepare = [](const ScratchDir& dir) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "String number " + std::to_string(i) + "\r\n";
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

TEST(PhraserPowerCutTest, TheTableIsOldOrNewWholeAfterACut) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  PowerCutTally tally = cutWholeFileWriter(compileRun(), {}, powerCutSample(40));
  EXPECT_GT(tally.states(), 0);
  EXPECT_EQ(0, tally.failed()) << tally.report("phraser, cut");

  PowerCutModel noSyncs;
  noSyncs.fsyncIgnored = true;
  PowerCutTally unsynced = cutWholeFileWriter(compileRun(), noSyncs, 0);
  EXPECT_GT(unsynced.failed(), 0) << unsynced.report("phraser, syncs ignored");
}

}  // namespace
