/*
 * Exercises the DOS path calls against real host files: each test asks for a file by a DOS name,
 * then checks the DOS error number and looks at the host entry itself through scratch.file. Paths
 * without a drive or directory land in the scratch BBS directory, which the fixture makes the
 * current one. Settings such as lower-case names or a full disk are changed in mid-test with
 * changeHost and bind the calls made after it. Read-only files are made with mode 0444, since the
 * layer judges by the owner's write bit.
 */
#include "platform/dos_open.h"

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
#include "platform/dos_unlisted.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/test_hooks.h"
#include "testsupport/param_names.h"
#include "testsupport/scratch.h"
#include "testsupport/scratch_drive.h"

namespace {

// Opening, creating, deleting and renaming by DOS path.
class DosOpenTest : public ScratchDriveTest {};

TEST_F(DosOpenTest, CreationKeepsTheNameOfAnExistingEntry) {
  writeFileText(scratch.file("BBS/user.lst"), "old contents");
  // The upper-case spelling has to find user.lst case-blind and write into that entry.
  ASSERT_EQ(0, writeFile("USER.LST", "new"));
  EXPECT_EQ("new", readFileText(scratch.file("BBS/user.lst")));
  // On a case-sensitive host a missed match would show up here as a second entry beside user.lst.
  EXPECT_FALSE(fileExists(scratch.file("BBS/USER.LST")));
  // A new file takes the name as the program spells it.
  ASSERT_EQ(0, writeFile("misc.DIR", ""));
  EXPECT_TRUE(fileExists(scratch.file("BBS/misc.DIR")));
}

TEST_F(DosOpenTest, LowerCaseNamesSettingSpellsNewEntriesInLowerCase) {
  changeHost([](HostSetup& setup) { setup.lowerCaseNames = true; });
  ASSERT_EQ(0, writeFile("12.MSG", "x"));
  EXPECT_TRUE(fileExists(scratch.file("BBS/12.msg")));
  // The setting covers new directories as well as new files.
  ASSERT_EQ(0, dosMakeDirectory("ECHO").error);
  EXPECT_TRUE(fileExists(scratch.file("BBS/echo")));
}

TEST_F(DosOpenTest, ErrorNumbersFollowDos) {
  DosFile file;
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly).error);
  // A missing directory part is a different error from a missing file in a directory that exists,
  // for opening and creating alike.
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen(file, "NODIR\\FILE.DAT", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreate(file, "NODIR\\FILE.DAT").error);
  // No drive Q: is mapped, which counts as a path that cannot be found.
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen(file, "Q:\\FILE.DAT", OpenAccess::ReadOnly).error);
  makeDirectories(scratch.file("BBS/SUB"));
  // The host could open a directory for reading; the DOS rule refuses it, and deleting it as a
  // file too.
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, "SUB", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosDelete("SUB").error);
}

TEST_F(DosOpenTest, AFailureCarriesItsOperationHostPathAndHostMessage) {
  writeFileText(scratch.file("BBS/LOCKED.DAT"), "x");
  chmod(scratch.file("BBS/LOCKED.DAT").c_str(), 0444);
  // With a budget of 0 bytes the create below still succeeds, since it writes nothing, and the
  // first write fails.
  changeHost([](HostSetup& setup) { setup.testHooks.diskFullAfterBytes = 0; });
  DosFile file;
  DosFile full;
  ASSERT_TRUE(dosCreate(full, "FULL.DAT").ok());
  size_t written = 0;
  struct Case {
    DosResult result;
    int error;
    std::string operation;
    std::string hostPath;
    std::string hostMessage;
  };
  // Braced initialisers run in order, so the calls happen from top to bottom and can share file
  // and written. The last case is a success, whose operation, path and message must all be empty.
  const Case cases[] = {
      {dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly), DOS_FILE_NOT_FOUND, "open",
       scratch.file("BBS/MISSING.DAT"), "No such file or directory"},
      {dosDelete("LOCKED.DAT"), DOS_ACCESS_DENIED, "delete (read-only file)",
       scratch.file("BBS/LOCKED.DAT"), "Permission denied"},
      {dosWrite(full, "ab", 2, written), DOS_DISK_FULL, "write", scratch.file("BBS/FULL.DAT"),
       "No space left on device"},
      {dosRead(full, nullptr, 0, written), DOS_OK, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, c.result.error) << c.operation;
    EXPECT_EQ(c.error == DOS_OK, c.result.ok()) << c.operation;
    EXPECT_EQ(c.operation, c.result.operation);
    EXPECT_EQ(c.hostPath, c.result.hostPath) << c.operation;
    EXPECT_EQ(c.hostMessage, c.result.hostMessage) << c.operation;
  }
  EXPECT_TRUE(dosClose(full).ok());
  EXPECT_FALSE(dosClose(full).ok());  // closed already: 103, file not open
}

TEST_F(DosOpenTest, RunningOutOfHandlesIsError4) {
  writeFileText(scratch.file("BBS/A.MSG"), "");
  // Every handle the process may have (at most 64 for the test) is taken,
  // then given back.
  rlimit limit{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
  rlimit lowered = limit;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again without
  // privilege.
  if (lowered.rlim_cur > 64) lowered.rlim_cur = 64;
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &lowered));
  std::vector<int> taken;
  // The loop ends at the first open that fails, when no descriptor is left.
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  // Saved at once, because the calls that follow may change errno.
  int dupErrno = errno;
  DosFile file;
  int openError = dosOpen(file, "A.MSG", OpenAccess::ReadOnly).error;
  int createError = dosCreate(file, "B.MSG").error;
  DosFindState state;
  DosDirEntry entry;
  // A search has to open the directory, so it runs out of handles as well.
  int findError = dosFindFirst("*.MSG", 0, state, entry).error;
  // The results are only compared after the handles and the limit are given back: a failing ASSERT
  // leaves the test at once and would otherwise leave later tests without descriptors.
  for (int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_EQ(EMFILE, dupErrno);
  EXPECT_EQ(DOS_TOO_MANY_OPEN_FILES, openError);
  EXPECT_EQ(DOS_TOO_MANY_OPEN_FILES, createError);
  EXPECT_EQ(DOS_TOO_MANY_OPEN_FILES, findError);
}

// The layer keeps DOS's read-only rule itself, so it binds root too.
TEST_F(DosOpenTest, ReadOnlyFilesRefuseWritingAndDeletionForEveryUser) {
  writeFileText(scratch.file("BBS/TALVENOR.DAT"), "x");
  chmod(scratch.file("BBS/TALVENOR.DAT").c_str(), 0444);
  DosFile file;
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, "TALVENOR.DAT", OpenAccess::ReadWrite).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosCreate(file, "TALVENOR.DAT").error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosDelete("TALVENOR.DAT").error);
  // Reading stays allowed, so the refusals above come from the access asked for and not from the
  // file being unreachable.
  EXPECT_EQ(0, dosOpen(file, "TALVENOR.DAT", OpenAccess::ReadOnly).error);
  EXPECT_TRUE(dosClose(file).ok());
  uint8_t attributes = 0;
  ASSERT_EQ(0, dosGetAttributes("TALVENOR.DAT", attributes).error);
  EXPECT_EQ(ATTR_READ_ONLY | ATTR_ARCHIVE, attributes);
}

TEST_F(DosOpenTest, CreateNewSkipsTheCaseBlindSearchButKeepsTheDosRules) {
  ASSERT_EQ(0, dosMakeDirectory("MAIL").error);
  DosFile file;
  // The name has a directory part, so the host path is built without searching MAIL for other
  // spellings.
  ASSERT_EQ(0, dosCreateNew(file, "C:\\BBS\\MAIL\\15.MSG").error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/MAIL/15.MSG")));
  ASSERT_EQ(0, dosCreateNew(file, "16.MSG").error);  // the current directory
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/16.MSG")));
  // A directory already holds the exact name, and it must not be replaced by a file.
  ASSERT_EQ(0, dosMakeDirectory("MAIL\\17.MSG").error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosCreateNew(file, "MAIL\\17.MSG").error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreateNew(file, "NOWHERE\\18.MSG").error);
  changeHost([](HostSetup& setup) { setup.lowerCaseNames = true; });
  // Only the search for the new name is left out: the directory part still matches MAIL case-blind
  // and keeps its spelling, while 19.MSG becomes 19.msg.
  ASSERT_EQ(0, dosCreateNew(file, "mail/19.MSG").error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/MAIL/19.msg")));
}

TEST_F(DosOpenTest, CreateNewReplacesOrRefusesAnEntryOfExactlyItsName) {
  writeFileText(scratch.file("BBS/20.MSG"), "old text");
  writeFileText(scratch.file("BBS/21.MSG"), "kept");
  chmod(scratch.file("BBS/21.MSG").c_str(), 0444);
  DosFile file;
  ASSERT_EQ(0, dosCreateNew(file, "C:\\BBS\\20.MSG").error);
  EXPECT_TRUE(dosClose(file).ok());
  // The existing entry is replaced by an empty file, so none of the old text remains.
  EXPECT_EQ("", readFileText(scratch.file("BBS/20.MSG")));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosCreateNew(file, "C:\\BBS\\21.MSG").error);
  // The refusal has to come before anything is truncated.
  EXPECT_EQ("kept", readFileText(scratch.file("BBS/21.MSG")));
}

TEST_F(DosOpenTest, MakeDirectoryFailsOnAnExistingNameAndAMissingParent) {
  EXPECT_EQ(0, dosMakeDirectory("DATA").error);
  // The name is taken in another spelling, which counts as existing.
  EXPECT_EQ(DOS_ACCESS_DENIED, dosMakeDirectory("data").error);
  // Missing parents are not created along the way.
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosMakeDirectory("NEW\\DATA").error);
}

TEST_F(DosOpenTest, RenameRefusesAnExistingTarget) {
  ASSERT_EQ(0, writeFile("config.tmp", "new"));
  ASSERT_EQ(0, writeFile("other.dat", "old"));
  // The host's own rename would silently replace a target. Here other.dat, found under another
  // spelling, stops it.
  EXPECT_EQ(DOS_ACCESS_DENIED, dosRename("config.tmp", "OTHER.DAT").error);
  ASSERT_EQ(0, dosDelete("OTHER.DAT").error);
  // The source is found in any spelling; the target, now free, takes the spelling given.
  EXPECT_EQ(0, dosRename("CONFIG.TMP", "config.DAT").error);
  EXPECT_EQ("new", readFileText(scratch.file("BBS/config.DAT")));
}

}  // namespace
