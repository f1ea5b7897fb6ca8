// SETUP killed while it writes TALVENOR.DAT and the data files: every file
// the BBS opens afterwards is the old one whole (or still missing) or the
// new one whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/kill_harness.h"

namespace {

const std::vector<std::string> DATA_FILES = {
    "modem.dat",  "string.dat", "fidonet.dat",  "user.lst", "names.lst",
    "macro.lst",  "boards.dat", "uploads.dat",  "zlog.dat", "events.dat",
    "laston.dat", "voting.dat", "shortmsg.dat", "misc.DIR"};

// Last year's installation: C:\BBS with its TALVENOR.DAT and data files.
void writePaddedOldInstallation(const ScratchDir& dir) {
  makeDirectories(dir.file("BBS/DATA"));
  writeFileBytes(dir.file("BBS/TALVENOR.DAT"), Bytes(5721, 'o'));
  for (const std::string& name : DATA_FILES)
    writeFileText(dir.file("BBS/DATA/" + name), "old " + name + std::string(500, '.'));
}

BinaryRun setupRun(const ScratchDir& dir, const std::string& keys) {
  BinaryRun run;
  run.program = "setup";
  run.directory = dir.file("BBS");
  run.stdinText = keys;
  run.env = {{"TALVENOR_DRIVES", "C=" + dir.path()}};
  return run;
}

TEST(SetupKillTest, AKilledNewConfigurationLeavesTheOldOrTheNewOne) {
  WholeFileKill writer;
  writer.prepare = writePaddedOldInstallation;
  // Menu 2, Yes to the warning, Yes to the default paths.
  writer.run = [](const ScratchDir& dir) { return setupRun(dir, "2yY"); };
  writer.files = {"BBS/TALVENOR.DAT"};
  WholeFileKillReport report = killWholeFileWriter(writer, killTrials(8), 1996);
  EXPECT_EQ(0, report.broken) << report.faults;
}

TEST(SetupKillTest, AKilledInstallationLeavesEachDataFileOldOrNew) {
  WholeFileKill writer;
  writer.prepare = writePaddedOldInstallation;
  // Menu 1, Yes to the warning, the default paths, and Yes to going on
  // when DATA cannot be made (it is there already).
  writer.run = [](const ScratchDir& dir) { return setupRun(dir, "1y\rY"); };
  writer.files = {"BBS/TALVENOR.DAT"};
  for (const std::string& name : DATA_FILES) writer.files.push_back("BBS/DATA/" + name);
  WholeFileKillReport report = killWholeFileWriter(writer, killTrials(8), 1996);
  EXPECT_EQ(0, report.broken) << report.faults;
}

}  // namespace
