/*
 * Checks that a file written without a name takes it in one step, and only where no entry holds
 * it. The tests create, write, publish and discard through the DOS calls, then look at the scratch
 * directory with host calls. The suite's parameter sets a host hook that forces the link through
 * /proc/self/fd, so the expectations must hold either way.
 */
#include "platform/dos_unlisted.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/test_hooks.h"
#include "testsupport/param_names.h"
#include "testsupport/scratch.h"
#include "testsupport/scratch_drive.h"

namespace {

// Named by its descriptor, and through /proc/self/fd as where the kernel
// refuses that: the same names taken and refused either way.
class UnlistedFileTest : public ScratchDriveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnlistedFileTest, AnUnlistedFileGetsItsNameOnlyWhereNoEntryHasIt) {
  changeHost([](HostSetup& setup) { setup.testHooks.linkUnnamedThroughProc = GetParam(); });
  writeFileText(scratch.file("BBS/LOCKED.MSG"), "old");
  chmod(scratch.file("BBS/LOCKED.MSG").c_str(), 0444);
  writeFileText(scratch.file("BBS/TAKEN.MSG"), "old");
  ASSERT_EQ(0, symlink("NOWHERE", scratch.file("BBS/DANGLING.MSG").c_str()));
  ASSERT_EQ(0, dosMakeDirectory("DIR.MSG").error);
  for (const char* name : {"LOCKED.MSG", "TAKEN.MSG", "DANGLING.MSG", "DIR.MSG", "NEW.MSG"}) {
    SCOPED_TRACE(name);
    DosFile file;
    // Where the host makes unnamed files, a taken name is refused only by dosPublish, not here.
    // Both results land in one variable, so a refusal at either step meets the same checks.
    DosResult created = dosCreateUnlisted(file, std::string("C:\\BBS\\") + name);
    size_t written = 0;
    if (created.ok()) {
      ASSERT_TRUE(dosWriteAll(file, {{"new", 3}}, written).ok());
      created = dosPublish(file);
    }
    // After a successful publish this only closes the file; its name stays.
    dosDiscard(file);
    if (std::string(name) == "NEW.MSG") {
      EXPECT_EQ(0, created.error);
      EXPECT_EQ("new", readFileText(scratch.file("BBS/NEW.MSG")));
    } else {
      EXPECT_EQ(DOS_ACCESS_DENIED, created.error);
      if (std::string(name) == "LOCKED.MSG" || std::string(name) == "TAKEN.MSG") {
        EXPECT_EQ("old", readFileText(scratch.file(std::string("BBS/") + name)));
      }
    }
  }
  struct stat info;
  // The link must survive and its target stay absent: a create that followed it would have made
  // NOWHERE.
  EXPECT_EQ(0, lstat(scratch.file("BBS/DANGLING.MSG").c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_NE(0, lstat(scratch.file("BBS/NOWHERE").c_str(), &info));
}

TEST_P(UnlistedFileTest, AnUnlistedFileWhoseDirectoryWentIsReportedUnderItsName) {
  changeHost([](HostSetup& setup) { setup.testHooks.linkUnnamedThroughProc = GetParam(); });
  ASSERT_EQ(0, dosMakeDirectory("OUT").error);
  DosFile file;
  ASSERT_EQ(0, dosCreateUnlisted(file, "C:\\BBS\\OUT\\1.MSG").error);
  size_t written = 0;
  ASSERT_TRUE(dosWriteAll(file, {{"new", 3}}, written).ok());
  // This succeeds only while the open file has no entry in OUT; a pending "1.MS~" would keep the
  // directory from being empty.
  ASSERT_EQ(0, rmdir(scratch.file("BBS/OUT").c_str()));
  // linkat says ENOENT for the missing directory as for a refused AT_EMPTY_PATH, so this failure
  // must not settle which way later links take.
  DosResult named = dosPublish(file);
  dosDiscard(file);
  EXPECT_EQ(DOS_FILE_NOT_FOUND, named.error);
  EXPECT_EQ("link", named.operation);
  EXPECT_EQ(scratch.file("BBS/OUT/1.MSG"), named.hostPath);
  // Either way still names the next file once its directory is back.
  ASSERT_EQ(0, dosMakeDirectory("OUT").error);
  ASSERT_EQ(0, dosCreateUnlisted(file, "C:\\BBS\\OUT\\2.MSG").error);
  ASSERT_TRUE(dosWriteAll(file, {{"two", 3}}, written).ok());
  EXPECT_EQ(0, dosPublish(file).error);
  dosDiscard(file);
  EXPECT_EQ("two", readFileText(scratch.file("BBS/OUT/2.MSG")));
}

INSTANTIATE_TEST_SUITE_P(ByDescriptorAndThroughProc, UnlistedFileTest, ::testing::Bool(),
                         ReadableParamName());

}  // namespace
