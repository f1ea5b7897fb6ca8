// PHRASER killed while it writes STRINGS.DAT: the BBS must find the old
// table whole or the new one whole, never a mix or a stub.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/kill_harness.h"

namespace {

TEST(PhraserKillTest, AKilledCompileLeavesTheOldTableOrTheNewOne) {
  WholeFileKill writer;
  writer.prepare = [](const ScratchDir& dir) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "String number " + std::to_string(i) + "\r\n";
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
  WholeFileKillReport report = killWholeFileWriter(writer, killTrials(8), 1996);
  EXPECT_EQ(0, report.broken) << report.faults;
}

}  // namespace
