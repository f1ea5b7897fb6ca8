// SETUP on a disk that fills up while it writes TALVENOR.DAT: run-time
// error 101, the old configuration byte for byte, no temporary file left.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "setup/setup_program.h"
#include "testsupport/full_disk.h"
#include "testsupport/scratch.h"

namespace {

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
    EXPECT_EQ(std::set<std::string>{"TALVENOR.DAT"}, entryNames(dir.file("BBS"))) << room;
  }
}

const std::vector<std::string> DATA_FILES = {
    "modem.dat",  "string.dat", "fidonet.dat",  "user.lst", "names.lst",
    "macro.lst",  "boards.dat", "uploads.dat",  "zlog.dat", "events.dat",
    "laston.dat", "voting.dat", "shortmsg.dat", "misc.DIR"};

// Last year's installation in C:\BBS.
void writeOldInstallation(const ScratchDir& dir) {
  makeDirectories(dir.file("BBS/DATA"));
  writeFileBytes(dir.file("BBS/TALVENOR.DAT"), Bytes(5721, 'o'));
  for (const std::string& name : DATA_FILES)
    writeFileText(dir.file("BBS/DATA/" + name), "old " + name);
}

FullDiskResult runInstall(const ScratchDir& dir, int64_t room) {
  FullDiskRun run;
  run.driveC = dir.path();
  run.directory = dir.file("BBS");
  // Menu 1, Yes to the warning, the default paths, and Yes to going on
  // when DATA cannot be made (it is there already).
  run.keys = "1y\rY";
  run.room = room;
  return runOnFullDisk(runSetup, run);
}

// Each file the BBS opens is last year's or this installation's, whole,
// wherever the disk fills; no temporary file is left in either directory.
TEST(SetupFullDiskTest, AFullDiskDuringAnInstallationLeavesEachDataFileOldOrNew) {
  std::vector<std::string> files{"TALVENOR.DAT"};
  for (const std::string& name : DATA_FILES) files.push_back("DATA/" + name);
  std::vector<Bytes> before, after;
  {
    ScratchDir dir;
    writeOldInstallation(dir);
    for (const std::string& file : files) before.push_back(readFileBytes(dir.file("BBS/" + file)));
    ASSERT_EQ(0, runInstall(dir, -1).exitCode);
    for (const std::string& file : files) after.push_back(readFileBytes(dir.file("BBS/" + file)));
  }
  for (int64_t room : {0, 1, 5720, 5721, 9000, 20000, 30000, 40000}) {
    ScratchDir dir;
    writeOldInstallation(dir);
    FullDiskResult result = runInstall(dir, room);
    EXPECT_EQ(101, result.exitCode) << room;
    EXPECT_NE(std::string::npos, result.transcript.find("Runtime error 101 at ")) << room;
    for (size_t i = 0; i < files.size(); ++i) {
      Bytes now = readFileBytes(dir.file("BBS/" + files[i]));
      EXPECT_TRUE(now == before[i] || now == after[i]) << room << " " << files[i];
    }
    for (std::string directory : {"BBS", "BBS/DATA"}) {
      for (const std::string& name : entryNames(dir.file(directory)))
        EXPECT_NE('.', name[0]) << room << " " << directory << "/" << name;
    }
  }
}

}  // namespace
