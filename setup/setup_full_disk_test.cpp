// SETUP on a disk that fills up while it writes TALVENOR.DAT: run-time
// error 101, the old configuration byte for byte, no temporary file left.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "setup/setup_program.h"
#include "testsupport/full_disk.h"
#include "testsupport/scratch.h"

namespace {

std::set<std::string> names(const std::string& directory) {
  std::set<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    all.insert(entry.path().filename().string());
  return all;
}

TEST(SetupFullDiskTest, AFullDiskKeepsTheOldConfigurationAndLeavesNoTemporaryFile) {
  for (int64_t room : {0, 1, 79, 80, 2000, 5720}) {
    ScratchDir dir;
    makeDirectories(dir.file("BBS"));
    const Bytes old(5721, 'o');
    writeFileBytes(dir.file("BBS/TALVENOR.DAT"), old);
    FullDiskRun run;
    run.driveC = dir.path();
    run.directory = dir.file("BBS");
    run.keys = "2yY";
    run.room = room;
    FullDiskResult result = runOnFullDisk(runSetup, run);
    EXPECT_EQ(101, result.exitCode) << room;
    EXPECT_NE(std::string::npos, result.transcript.find("Runtime error 101 at ")) << room;
    EXPECT_EQ(old, readFileBytes(dir.file("BBS/TALVENOR.DAT"))) << room;
    EXPECT_EQ(std::set<std::string>{"TALVENOR.DAT"}, names(dir.file("BBS"))) << room;
  }
}

}  // namespace
