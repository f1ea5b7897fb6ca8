// PHRASER on a disk that fills up while STRINGS.DAT is written: the run
// stops with run-time error 101, the old table stays byte for byte, and
// nothing else is left in the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "phraser/string_compiler.h"
#include "testsupport/full_disk.h"
#include "testsupport/scratch.h"

namespace {

TEST(PhraserFullDiskTest, AFullDiskKeepsTheOldTableAndLeavesNoTemporaryFile) {
  constexpr int64_t RECORD = 256;
  const Bytes old(300 * RECORD, 'o');
  for (int64_t room : {int64_t{0}, int64_t{1}, RECORD - 1, RECORD, 2 * RECORD + 10, 9 * RECORD}) {
    ScratchDir dir;
    writeFileText(dir.file("STRINGS.TXT"), std::string(10, 'x') + "\r\n" + "one\r\ntwo\r\n" +
                                               std::string(600, 'y') + "\r\n" +
                                               "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    writeFileBytes(dir.file("STRINGS.DAT"), old);
    FullDiskRun run;
    run.driveC = dir.path();
    run.directory = dir.path();
    run.room = room;
    FullDiskResult result = runOnFullDisk(runStringCompiler, run);
    EXPECT_EQ(101, result.exitCode) << room;
    EXPECT_NE(std::string::npos, result.transcript.find("Runtime error 101 at ")) << room;
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << room << result.err;
    EXPECT_EQ(old, readFileBytes(dir.file("STRINGS.DAT"))) << room;
    EXPECT_EQ((std::set<std::string>{"STRINGS.DAT", "STRINGS.TXT"}), entryNames(dir.path()))
        << room;
  }
}

}  // namespace
