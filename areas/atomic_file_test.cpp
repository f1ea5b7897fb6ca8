/*
 * Runs replaceHostFile on real files in a scratch directory and looks at what is left behind. The
 * directory's entry count goes with the file's bytes, because a forgotten temporary file would
 * show only there. The full disk is simulated through configureHost.
 */
#include "areas/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/host.h"
#include "platform/test_hooks.h"
#include "testsupport/scratch.h"

namespace {

// The iterator leaves out "." and "..", so a directory holding one file gives 1.
size_t entryCount(const std::string& directory) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

TEST(ReplaceHostFile, PutsTheNewBytesUnderTheOldNameWithItsPermissionsAndNoTemporaryLeft) {
  ScratchDir dir;
  std::string path = dir.file("BOARDS.DAT");
  writeFileBytes(path, bytesOf("old bytes"));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(replaceHostFile(path, bytesOf("new"), error)) << error;
  EXPECT_EQ(readFileText(path), "new");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplaceHostFile, RefusesAReadOnlyOrMissingFileAndLeavesEverythingAsItWas) {
  ScratchDir dir;
  std::string path = dir.file("FIDONET.DAT");
  writeFileBytes(path, bytesOf("old"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  std::string error;
  // The refusal comes from the mode bits, so it holds even when the tests run as root, who could
  // write a 0444 file.
  EXPECT_FALSE(replaceHostFile(path, bytesOf("new"), error));
  EXPECT_EQ(error, "the file is read-only");
  EXPECT_EQ(readFileText(path), "old");
  EXPECT_FALSE(replaceHostFile(dir.file("missing"), bytesOf("new"), error));
  EXPECT_FALSE(fileExists(dir.file("missing")));
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplaceHostFile, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  ScratchDir dir;
  std::string path = dir.file("BOARDS.DAT");
  writeFileBytes(path, bytesOf("old bytes"));
  HostSetup setup;
  // The limit lies below the nine bytes of the new text, so the replacement cannot be completed.
  setup.testHooks.diskFullAfterBytes = 2;
  configureHost(setup);
  resetDiskFullCounter();
  std::string error;
  EXPECT_FALSE(replaceHostFile(path, bytesOf("new bytes"), error));
  // Without this, later tests in the same process would still run under the disk limit.
  configureHost(HostSetup{});
  EXPECT_EQ(error, std::strerror(ENOSPC));
  EXPECT_EQ(readFileText(path), "old bytes");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

}  // namespace
