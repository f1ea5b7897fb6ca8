#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_unlisted.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/test_hooks.h"
#include "testsupport/param_names.h"
#include "testsupport/scratch.h"

namespace {

// A scratch directory mapped as drive C:, with the working directory at
// C:\BBS.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirectories(scratch.file("BBS"));
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    configureHost(setup);
    resetDiskFullCounter();
    cwd = std::make_unique<WorkingDirectory>(scratch.file("BBS"));
  }
  void TearDown() override {
    cwd.reset();
    configureHost(HostSetup{});
  }

  int writeFile(std::string_view dosPath, std::string_view text) {
    DosFile file;
    if (DosResult created = dosCreate(file, dosPath); !created.ok()) return created.error;
    size_t written = 0;
    DosResult wrote = dosWrite(file, text.data(), text.size(), written);
    EXPECT_TRUE(dosClose(file).ok());
    return wrote.error;
  }

  ScratchDir scratch;
  std::unique_ptr<WorkingDirectory> cwd;
};

// The host as set up, changed by one step in the middle of a test.
void changeHost(void (*change)(HostSetup&)) {
  HostSetup setup = hostSetup();
  change(setup);
  configureHost(setup);
}

TEST_F(DosFilesTest, ReportsTheWorkingDirectoryInDosForm) {
  EXPECT_EQ('C', currentDrive());
  EXPECT_EQ("C:\\BBS", currentDosDirectoryOrStop());
  EXPECT_EQ("\\BBS", currentDirectoryOfDrive('C'));
}

TEST_F(DosFilesTest, TheDeepestMappedDriveHoldsTheWorkingDirectory) {
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}, {'D', scratch.file("BBS")}};
  configureHost(setup);
  EXPECT_EQ("D:\\", currentDosDirectoryOrStop());
  EXPECT_EQ("\\", currentDirectoryOfDrive('C'));  // another drive: its root
}

TEST_F(DosFilesTest, ParsesTheDriveMapSetting) {
  auto drives = parseDriveMap("c=/srv/dos/c;D=/mnt/files;bogus;E=relative");
  ASSERT_EQ(2u, drives.size());
  EXPECT_EQ('C', drives[0].letter);
  EXPECT_EQ("/srv/dos/c", drives[0].hostRoot);
  EXPECT_EQ('D', drives[1].letter);
}

// A working directory deleted under the program lies under no drive: its
// relative names find nothing and make nothing, rather than landing in a
// drive's root.
TEST_F(DosFilesTest, ADeletedWorkingDirectoryIsNoDriveAndHoldsNothing) {
  makeDirectories(scratch.file("BBS/GONE"));
  WorkingDirectory gone(scratch.file("BBS/GONE"));
  ASSERT_EQ(0, rmdir(scratch.file("BBS/GONE").c_str()));
  EXPECT_EQ(0, currentDrive());
  std::string directory, whyNone;
  EXPECT_FALSE(currentDosDirectory(directory, whyNone));
  EXPECT_NE(std::string::npos, whyNone.find("TALVENOR_DRIVES")) << whyNone;
  DosFile file;
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreate(file, "STRINGS.DAT").error);
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosOpen(file, "STRINGS.TXT", OpenAccess::ReadOnly).error);
  EXPECT_FALSE(fileExists(scratch.file("STRINGS.DAT")));
  EXPECT_FALSE(fileExists(scratch.file("BBS/STRINGS.DAT")));
  // Drive C: is the host root without a drive map; still no name of the
  // working directory goes there.
  configureHost(HostSetup{});
  std::string hostPath;
  resolveDosPath("TALVENOR-NO-SUCH-FILE.DAT", PathUse::Create, hostPath);
  EXPECT_NE("/TALVENOR-NO-SUCH-FILE.DAT", hostPath);
  EXPECT_EQ(0, currentDrive());
  // Absolute paths still work.
  EXPECT_EQ(0, resolveDosPath("C:" + scratch.file("BBS"), PathUse::Existing, hostPath));
}

TEST_F(DosFilesTest, WithoutADriveMapDriveCIsTheHostRoot) {
  configureHost(HostSetup{});
  std::string hostPath;
  EXPECT_EQ(0, resolveDosPath("C:" + std::string(scratch.path()), PathUse::Existing, hostPath));
  EXPECT_EQ('C', currentDrive());
}

TEST_F(DosFilesTest, ResolvesBothSeparatorsDrivesAndRelativePaths) {
  makeDirectories(scratch.file("BBS/DATA"));
  std::string hostPath;
  struct Case {
    const char* dosPath;
    std::string host;
  } cases[] = {
      {"C:\\BBS\\DATA", scratch.file("BBS/DATA")}, {"C:/BBS/DATA", scratch.file("BBS/DATA")},
      {"DATA", scratch.file("BBS/DATA")},          {"\\BBS\\DATA", scratch.file("BBS/DATA")},
      {"C:DATA", scratch.file("BBS/DATA")},        {".\\DATA\\..\\DATA", scratch.file("BBS/DATA")},
      {"c:\\bbs\\data", scratch.file("BBS/DATA")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(0, resolveDosPath(c.dosPath, PathUse::Existing, hostPath)) << c.dosPath;
    EXPECT_EQ(c.host, hostPath) << c.dosPath;
  }
}

// A name damaged into "ECHO" and zero bytes must not reach the host cut at
// the zero, where ECHO.BRD and ECHO.MIX would be one file.
TEST_F(DosFilesTest, APathWithAControlCharacterNamesNothing) {
  DosFile file;
  std::string withZero("ECHO\0\0.BRD", 10);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreate(file, withZero).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen(file, "ECHO\x01.MIX", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosMakeDirectory("NEW\tDIR").error);
  EXPECT_FALSE(fileExists(scratch.file("BBS/ECHO")));
}

TEST_F(DosFilesTest, LooksNamesUpCaseBlindExactMatchFirst) {
  writeFileText(scratch.file("BBS/Boards.Dat"), "mixed");
  writeFileText(scratch.file("BBS/boards.dat"), "lower");
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "boards.dat", OpenAccess::ReadOnly).error);
  EXPECT_EQ(scratch.file("BBS/boards.dat"), file.hostPath);
  EXPECT_TRUE(dosClose(file).ok());
  // No exact match: the first case-blind match in byte order.
  ASSERT_EQ(0, dosOpen(file, "BOARDS.DAT", OpenAccess::ReadOnly).error);
  EXPECT_EQ(scratch.file("BBS/Boards.Dat"), file.hostPath);
  EXPECT_TRUE(dosClose(file).ok());
}

TEST_F(DosFilesTest, CreationKeepsTheNameOfAnExistingEntry) {
  writeFileText(scratch.file("BBS/user.lst"), "old contents");
  ASSERT_EQ(0, writeFile("USER.LST", "new"));
  EXPECT_EQ("new", readFileText(scratch.file("BBS/user.lst")));
  EXPECT_FALSE(fileExists(scratch.file("BBS/USER.LST")));
  // A new file takes the name as the program spells it.
  ASSERT_EQ(0, writeFile("misc.DIR", ""));
  EXPECT_TRUE(fileExists(scratch.file("BBS/misc.DIR")));
}

TEST_F(DosFilesTest, LowerCaseNamesSettingSpellsNewEntriesInLowerCase) {
  changeHost([](HostSetup& setup) { setup.lowerCaseNames = true; });
  ASSERT_EQ(0, writeFile("12.MSG", "x"));
  EXPECT_TRUE(fileExists(scratch.file("BBS/12.msg")));
  ASSERT_EQ(0, dosMakeDirectory("ECHO").error);
  EXPECT_TRUE(fileExists(scratch.file("BBS/echo")));
}

TEST_F(DosFilesTest, ErrorNumbersFollowDos) {
  DosFile file;
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen(file, "NODIR\\FILE.DAT", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreate(file, "NODIR\\FILE.DAT").error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen(file, "Q:\\FILE.DAT", OpenAccess::ReadOnly).error);
  makeDirectories(scratch.file("BBS/SUB"));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, "SUB", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosDelete("SUB").error);
}

TEST_F(DosFilesTest, AFailureCarriesItsOperationHostPathAndHostMessage) {
  writeFileText(scratch.file("BBS/LOCKED.DAT"), "x");
  chmod(scratch.file("BBS/LOCKED.DAT").c_str(), 0444);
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

TEST_F(DosFilesTest, RunningOutOfHandlesIsError4) {
  writeFileText(scratch.file("BBS/A.MSG"), "");
  // Every handle the process may have (at most 64 for the test) is taken,
  // then given back.
  rlimit limit{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
  rlimit lowered = limit;
  if (lowered.rlim_cur > 64) lowered.rlim_cur = 64;
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &lowered));
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  int dupErrno = errno;
  DosFile file;
  int openError = dosOpen(file, "A.MSG", OpenAccess::ReadOnly).error;
  int createError = dosCreate(file, "B.MSG").error;
  DosFindState state;
  DosDirEntry entry;
  int findError = dosFindFirst("*.MSG", 0, state, entry).error;
  for (int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_EQ(EMFILE, dupErrno);
  EXPECT_EQ(DOS_TOO_MANY_OPEN_FILES, openError);
  EXPECT_EQ(DOS_TOO_MANY_OPEN_FILES, createError);
  EXPECT_EQ(DOS_TOO_MANY_OPEN_FILES, findError);
}

// The layer keeps DOS's read-only rule itself, so it binds root too.
TEST_F(DosFilesTest, ReadOnlyFilesRefuseWritingAndDeletionForEveryUser) {
  writeFileText(scratch.file("BBS/TALVENOR.DAT"), "x");
  chmod(scratch.file("BBS/TALVENOR.DAT").c_str(), 0444);
  DosFile file;
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, "TALVENOR.DAT", OpenAccess::ReadWrite).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosCreate(file, "TALVENOR.DAT").error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosDelete("TALVENOR.DAT").error);
  EXPECT_EQ(0, dosOpen(file, "TALVENOR.DAT", OpenAccess::ReadOnly).error);
  EXPECT_TRUE(dosClose(file).ok());
  uint8_t attributes = 0;
  ASSERT_EQ(0, dosGetAttributes("TALVENOR.DAT", attributes).error);
  EXPECT_EQ(ATTR_READ_ONLY | ATTR_ARCHIVE, attributes);
}

TEST_F(DosFilesTest, AFullDiskFailsTheWriteWithError101) {
  changeHost([](HostSetup& setup) { setup.testHooks.diskFullAfterBytes = 10; });
  DosFile file;
  ASSERT_EQ(0, dosCreate(file, "BIG.DAT").error);
  size_t written = 0;
  EXPECT_EQ(DOS_DISK_FULL, dosWrite(file, "0123456789ABCDEF", 16, written).error);
  EXPECT_EQ(10u, written);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ("0123456789", readFileText(scratch.file("BBS/BIG.DAT")));
}

TEST_F(DosFilesTest, AFullDiskCanBeLimitedToOneFile) {
  changeHost([](HostSetup& setup) {
    setup.testHooks.diskFullAfterBytes = 4;
    setup.testHooks.diskFullPathPart = "FULL.DAT";
  });
  EXPECT_EQ(0, writeFile("OTHER.DAT", "0123456789"));
  DosFile file;
  ASSERT_EQ(0, dosCreate(file, "FULL.DAT").error);
  size_t written = 0;
  EXPECT_EQ(DOS_DISK_FULL, dosWrite(file, "0123456789", 10, written).error);
  EXPECT_EQ(4u, written);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ(0, writeFile("OTHER.DAT", "still room"));
  EXPECT_EQ("still room", readFileText(scratch.file("BBS/OTHER.DAT")));
}

TEST_F(DosFilesTest, CreateNewSkipsTheCaseBlindSearchButKeepsTheDosRules) {
  ASSERT_EQ(0, dosMakeDirectory("MAIL").error);
  DosFile file;
  ASSERT_EQ(0, dosCreateNew(file, "C:\\BBS\\MAIL\\15.MSG").error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/MAIL/15.MSG")));
  ASSERT_EQ(0, dosCreateNew(file, "16.MSG").error);  // the current directory
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/16.MSG")));
  ASSERT_EQ(0, dosMakeDirectory("MAIL\\17.MSG").error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosCreateNew(file, "MAIL\\17.MSG").error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreateNew(file, "NOWHERE\\18.MSG").error);
  changeHost([](HostSetup& setup) { setup.lowerCaseNames = true; });
  ASSERT_EQ(0, dosCreateNew(file, "mail/19.MSG").error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/MAIL/19.msg")));
}

TEST_F(DosFilesTest, CreateNewReplacesOrRefusesAnEntryOfExactlyItsName) {
  writeFileText(scratch.file("BBS/20.MSG"), "old text");
  writeFileText(scratch.file("BBS/21.MSG"), "kept");
  chmod(scratch.file("BBS/21.MSG").c_str(), 0444);
  DosFile file;
  ASSERT_EQ(0, dosCreateNew(file, "C:\\BBS\\20.MSG").error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ("", readFileText(scratch.file("BBS/20.MSG")));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosCreateNew(file, "C:\\BBS\\21.MSG").error);
  EXPECT_EQ("kept", readFileText(scratch.file("BBS/21.MSG")));
}

TEST_F(DosFilesTest, SpansAreWrittenInTurnAndCountTowardAFullDisk) {
  struct Case {
    int64_t room;
    int error;
    const char* file;
  } cases[] = {
      {-1, 0, "headbody!"},
      {6, DOS_DISK_FULL, "headbo"},  // the disk fills inside the second span
      {3, DOS_DISK_FULL, "hea"},
  };
  for (const Case& c : cases) {
    HostSetup setup = hostSetup();
    setup.testHooks.diskFullAfterBytes = c.room;
    configureHost(setup);
    resetDiskFullCounter();
    DosFile file;
    ASSERT_EQ(0, dosCreate(file, "SPANS.DAT").error);
    size_t written = 0;
    EXPECT_EQ(c.error, dosWriteAll(file, {{"head", 4}, {"body!", 5}}, written).error) << c.room;
    EXPECT_EQ(std::string(c.file).size(), written) << c.room;
    EXPECT_TRUE(dosClose(file).ok());
    EXPECT_EQ(c.file, readFileText(scratch.file("BBS/SPANS.DAT"))) << c.room;
  }
}

TEST_F(DosFilesTest, ReadingAndWritingAtAPositionLeaveTheFilePositionAlone) {
  ASSERT_EQ(0, writeFile("AT.DAT", "0123456789"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "AT.DAT", OpenAccess::ReadWrite).error);
  ASSERT_TRUE(dosSeek(file, 2).ok());
  size_t done = 0;
  ASSERT_TRUE(dosWriteAt(file, 6, {{"ab", 2}, {"c", 1}}, done).ok());
  char buffer[8] = {};
  ASSERT_TRUE(dosReadAt(file, 5, buffer, sizeof buffer, done).ok());
  EXPECT_EQ("5abc9", std::string(buffer, done));  // fewer at the end of the file
  int64_t position = 0;
  ASSERT_TRUE(dosTell(file, position).ok());
  EXPECT_EQ(2, position);
  ASSERT_TRUE(dosRead(file, buffer, 2, done).ok());
  EXPECT_EQ("23", std::string(buffer, done));
  EXPECT_TRUE(dosClose(file).ok());
  DosFile readOnly;
  ASSERT_EQ(0, dosOpen(readOnly, "AT.DAT", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosWriteAt(readOnly, 0, {{"x", 1}}, done).error);
  EXPECT_TRUE(dosClose(readOnly).ok());
}

TEST_F(DosFilesTest, ReadingIntoBuffersFillsThemInTurnAndStopsAtTheEnd) {
  ASSERT_EQ(0, writeFile("SPANS.DAT", "HEADbody"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "SPANS.DAT", OpenAccess::ReadOnly).error);
  char head[4] = {}, body[8] = {};
  size_t done = 0;
  ASSERT_TRUE(dosReadAll(file, {{head, sizeof head}, {body, sizeof body}}, done).ok());
  EXPECT_EQ(8u, done);  // fewer at the end of the file
  EXPECT_EQ("HEAD", std::string(head, sizeof head));
  EXPECT_EQ("body", std::string(body, 4));
  ASSERT_TRUE(dosReadAll(file, {{head, sizeof head}}, done).ok());
  EXPECT_EQ(0u, done);
  EXPECT_TRUE(dosClose(file).ok());
  DosFile writeOnly;
  ASSERT_EQ(0, dosOpen(writeOnly, "SPANS.DAT", OpenAccess::WriteOnly).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosReadAll(writeOnly, {{head, sizeof head}}, done).error);
  EXPECT_TRUE(dosClose(writeOnly).ok());
}

TEST_F(DosFilesTest, TheStateAtOpenStaysWhileALaterLookSeesTheFileGrow) {
  ASSERT_EQ(0, writeFile("GROW.DAT", "1234"));
  for (int open = 0; open < 2; ++open) {  // the way looked up, then the way known
    DosFile file;
    ASSERT_EQ(0, dosOpen(file, "GROW.DAT", OpenAccess::ReadOnly).error);
    int64_t sizeAtOpen = 0, modifiedAtOpen = 0;
    ASSERT_TRUE(dosFileStateAtOpen(file, sizeAtOpen, modifiedAtOpen).ok());
    std::FILE* other = std::fopen(scratch.file("BBS/GROW.DAT").c_str(), "ab");
    ASSERT_NE(nullptr, other);
    std::fputs("56", other);
    std::fclose(other);
    int64_t sizeAgain = 0, modifiedAgain = 0;
    ASSERT_TRUE(dosFileStateAtOpen(file, sizeAgain, modifiedAgain).ok());
    int64_t sizeNow = 0, modifiedNow = 0;
    ASSERT_TRUE(dosFileState(file, sizeNow, modifiedNow).ok());
    EXPECT_EQ(4 + 2 * open, sizeAtOpen);
    EXPECT_EQ(sizeAtOpen, sizeAgain);
    EXPECT_EQ(modifiedAtOpen, modifiedAgain);
    EXPECT_EQ(sizeAtOpen + 2, sizeNow);
    EXPECT_TRUE(dosClose(file).ok());
  }
}

// Named by its descriptor, and through /proc/self/fd as where the kernel
// refuses that: the same names taken and refused either way.
class UnlistedFileTest : public DosFilesTest, public ::testing::WithParamInterface<bool> {};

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
    DosResult created = dosCreateUnlisted(file, std::string("C:\\BBS\\") + name);
    size_t written = 0;
    if (created.ok()) {
      ASSERT_TRUE(dosWriteAll(file, {{"new", 3}}, written).ok());
      created = dosPublish(file);
    }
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
  ASSERT_EQ(0, rmdir(scratch.file("BBS/OUT").c_str()));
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

TEST_F(DosFilesTest, MakeDirectoryFailsOnAnExistingNameAndAMissingParent) {
  EXPECT_EQ(0, dosMakeDirectory("DATA").error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosMakeDirectory("data").error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosMakeDirectory("NEW\\DATA").error);
}

TEST_F(DosFilesTest, RenameRefusesAnExistingTarget) {
  ASSERT_EQ(0, writeFile("config.tmp", "new"));
  ASSERT_EQ(0, writeFile("other.dat", "old"));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosRename("config.tmp", "OTHER.DAT").error);
  ASSERT_EQ(0, dosDelete("OTHER.DAT").error);
  EXPECT_EQ(0, dosRename("CONFIG.TMP", "config.DAT").error);
  EXPECT_EQ("new", readFileText(scratch.file("BBS/config.DAT")));
}

TEST_F(DosFilesTest, FileTimesRoundTripInDosForm) {
  ASSERT_EQ(0, writeFile("A.DAT", "a"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "A.DAT", OpenAccess::ReadWrite).error);
  DosFileTime stamp{static_cast<uint16_t>((16 << 9) | (2 << 5) | 5),
                    static_cast<uint16_t>((13 << 11) | (45 << 5) | 15)};
  ASSERT_EQ(0, dosSetFileTime(file, stamp).error);
  DosFileTime back;
  ASSERT_EQ(0, dosGetFileTime(file, back).error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ(stamp.date, back.date);
  EXPECT_EQ(stamp.time, back.time);
}

TEST_F(DosFilesTest, WildcardsMatchNameAndExtensionCaseBlind) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.MSG", "12.msg", true},    {"*.MSG", "12.MSGX", false}, {"*.*", "README", true},
      {"*.DIR", "misc.DIR", true},  {"1?.MSG", "12.MSG", true},  {"1?.MSG", "1.MSG", true},
      {"1?.MSG", "123.MSG", false}, {"*", "NOEXT", true},        {"*", "A.B", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.matches, dosWildcardMatch(c.pattern, c.name)) << c.pattern << " " << c.name;
}

TEST_F(DosFilesTest, FindFirstAdmitsHiddenAndDirectoriesOnlyThroughTheMask) {
  writeFileText(scratch.file("BBS/B.MSG"), "");
  writeFileText(scratch.file("BBS/a.msg"), "");
  writeFileText(scratch.file("BBS/.hidden.msg"), "");
  makeDirectories(scratch.file("BBS/X.MSG"));
  auto names = [](uint8_t mask) {
    std::string all;
    DosFindState state;
    DosDirEntry entry;
    for (bool found = dosFindFirst("*.MSG", mask, state, entry).ok(); found;
         found = dosFindNext(state, entry).ok())
      all += entry.name + " ";
    return all;
  };
  EXPECT_EQ("B.MSG a.msg ", names(0));
  EXPECT_EQ(".hidden.msg B.MSG X.MSG a.msg ", names(0x3F));
}

TEST_F(DosFilesTest, AFindForNamesOnlyAdmitsWhatAFullFindAdmits) {
  writeFileText(scratch.file("BBS/B.MSG"), "");
  writeFileText(scratch.file("BBS/a.msg"), "");
  writeFileText(scratch.file("BBS/.hidden.msg"), "");
  makeDirectories(scratch.file("BBS/X.MSG"));
  // A link is what it leads to; one that leads nowhere is not listed.
  ASSERT_EQ(0, symlink("B.MSG", scratch.file("BBS/LINKED.MSG").c_str()));
  ASSERT_EQ(0, symlink("X.MSG", scratch.file("BBS/LINKDIR.MSG").c_str()));
  ASSERT_EQ(0, symlink("NOWHERE", scratch.file("BBS/DANGLING.MSG").c_str()));
  for (uint8_t mask : {uint8_t{0}, uint8_t{ATTR_READ_ONLY | ATTR_ARCHIVE}, uint8_t{0x3F}}) {
    auto names = [mask](FindDetails details) {
      std::string all;
      DosFindState state;
      DosDirEntry entry;
      for (bool found = dosFindFirst("*.MSG", mask, state, entry, details).ok(); found;
           found = dosFindNext(state, entry).ok())
        all += entry.name + ":" + std::to_string(entry.attributes & ATTR_DIRECTORY) + " ";
      return all;
    };
    EXPECT_EQ(names(FindDetails::All), names(FindDetails::Names)) << int(mask);
  }
}

// A FIFO (or a link to one) where a file would be is no file to DOS: not
// listed, and refused at once by an open or a create, never waited on for
// a writer that does not come.
TEST_F(DosFilesTest, AFifoIsNeitherListedNorWaitedOn) {
  alarm(20);  // a wait for a writer ends the test instead of hanging it
  writeFileText(scratch.file("BBS/2.MSG"), "");
  ASSERT_EQ(0, mkfifo(scratch.file("BBS/3.MSG").c_str(), 0644));
  ASSERT_EQ(0, symlink("3.MSG", scratch.file("BBS/4.MSG").c_str()));
  for (FindDetails details : {FindDetails::All, FindDetails::Names}) {
    std::string all;
    DosFindState state;
    DosDirEntry entry;
    for (bool found = dosFindFirst("*.MSG", 0x3F, state, entry, details).ok(); found;
         found = dosFindNext(state, entry).ok())
      all += entry.name + " ";
    EXPECT_EQ("2.MSG ", all);
  }
  for (const char* name : {"3.MSG", "4.MSG"}) {
    DosFile file;
    EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, name, OpenAccess::ReadOnly).error) << name;
    EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, name, OpenAccess::ReadWrite).error) << name;
    EXPECT_EQ(DOS_ACCESS_DENIED, dosCreate(file, name).error) << name;
  }
  alarm(0);
}

TEST_F(DosFilesTest, TextModeLinesTurnCrLfIntoLfAndStopAtCtrlZ) {
  ASSERT_EQ(0, writeFile("DOVRECAL.CFG", "ONE\r\nTWO\rX\nTHREE\x1ALOST"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "DOVRECAL.CFG", OpenAccess::ReadOnly).error);
  std::string line;
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("ONE\n", line);
  ASSERT_TRUE(dosReadTextLine(file, line, 3));
  EXPECT_EQ("TWO", line);  // cut into pieces of the read size
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("\rX\n", line);
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("THREE", line);
  EXPECT_FALSE(dosReadTextLine(file, line, 127));
  EXPECT_TRUE(dosClose(file).ok());
}

TEST_F(DosFilesTest, BinaryAccessAfterTextLinesWorksWhereTheLinesEnded) {
  ASSERT_EQ(0, writeFile("MIXED.DAT", "HEAD\nbinary\x1Atail"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "MIXED.DAT", OpenAccess::ReadWrite).error);
  std::string line;
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  char bytes[6];
  size_t got = 0;
  ASSERT_EQ(0, dosRead(file, bytes, sizeof bytes, got).error);
  EXPECT_EQ("binary", std::string(bytes, got));
  EXPECT_FALSE(dosReadTextLine(file, line, 127));  // the Ctrl-Z
  // After a Ctrl-Z, a seek starts the text over.
  ASSERT_EQ(0, dosSeek(file, 0).error);
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("HEAD\n", line);
  size_t written = 0;
  ASSERT_EQ(0, dosWrite(file, "B", 1, written).error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ("HEAD\nBinary\x1Atail", readFileText(scratch.file("BBS/MIXED.DAT")));
}

TEST_F(DosFilesTest, FreeSpaceComesFromTheTestFigureOrTheHost) {
  EXPECT_GT(dosFreeBytes(0), 0);
  changeHost([](HostSetup& setup) { setup.testHooks.freeBytes = 4096; });
  EXPECT_EQ(4096, dosFreeBytes(3));  // C:
  EXPECT_EQ(-1, dosFreeBytes(4));    // D: is not mapped
}

}  // namespace
