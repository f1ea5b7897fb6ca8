#include "platform/drives.h"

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
#include "platform/dos_unlisted.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/test_hooks.h"
#include "testsupport/scratch.h"
#include "testsupport/scratch_drive.h"

namespace {

TEST(Drives, AHostPathBelongsToTheDeepestRootThatHoldsIt) {
  HostSetup setup;
  setup.drives = {{'C', "/srv/dos"}, {'D', "/srv/dos/d"}, {'E', "/srv/dosx"}};
  configureHost(setup);
  char drive = 0;
  std::string below;
  ASSERT_TRUE(locateOnDrives("/srv/dos/d/MAIL", drive, below));
  EXPECT_EQ('D', drive);
  EXPECT_EQ("/MAIL", below);
  ASSERT_TRUE(locateOnDrives("/srv/dos/dd", drive, below));
  EXPECT_EQ('C', drive);
  EXPECT_EQ("/dd", below);
  ASSERT_TRUE(locateOnDrives("/srv/dosx", drive, below));
  EXPECT_EQ('E', drive);
  EXPECT_EQ("", below);
  EXPECT_FALSE(locateOnDrives("/srv", drive, below));
  configureHost(HostSetup{});
}

// Symbolic links on a drive: followed while they lead to a place on a
// mapped drive (this one or another), refused like a path that names
// nothing (error 3) when they lead out of every drive or to nothing, in
// the middle of a path or at its end, for reading, creating and listing.
TEST(Drives, ASymbolicLinkIsFollowedOnlyToAPlaceOnTheMappedDrives) {
  ScratchDir scratch;
  std::string c = scratch.file("c"), d = scratch.file("d"), outside = scratch.file("outside");
  for (const std::string& dir : {c + "/MAIL", c + "/MSGS", d + "/FIDO", outside + "/secret"})
    makeDirectories(dir);
  writeFileText(c + "/MAIL/2.MSG", "inside");
  writeFileText(d + "/FIDO/3.MSG", "on drive D");
  writeFileText(outside + "/secret/4.MSG", "outside");
  struct Link {
    const char* at;
    std::string target;
  } links[] = {
      {"MAIL/5.MSG", "2.MSG"},                    // beside it
      {"MAIL/6.MSG", d + "/FIDO/3.MSG"},          // on another mapped drive
      {"MAIL/7.MSG", outside + "/secret/4.MSG"},  // out of the drives
      {"MAIL/8.MSG", "../../outside/secret/4.MSG"},
      {"MAIL/9.MSG", outside + "/nothing.msg"},  // to nothing, outside
      {"HOLD", outside + "/secret"},             // a directory out of the drives
      {"FIDO", d + "/FIDO"},                     // a directory on D:
  };
  for (const Link& link : links)
    ASSERT_EQ(0, symlink(link.target.c_str(), (c + "/" + link.at).c_str())) << link.at;

  HostSetup setup;
  setup.drives = {{'C', c}, {'D', d}};
  configureHost(setup);
  struct Case {
    const char* dosPath;
    PathUse use;
    int error;
  } cases[] = {
      {"C:\\MAIL\\5.MSG", PathUse::Existing, DOS_OK},
      {"C:\\MAIL\\6.msg", PathUse::Existing, DOS_OK},
      {"C:\\FIDO\\3.MSG", PathUse::Existing, DOS_OK},
      {"C:\\MAIL\\7.MSG", PathUse::Existing, DOS_PATH_NOT_FOUND},
      {"C:\\MAIL\\8.MSG", PathUse::Existing, DOS_PATH_NOT_FOUND},
      {"C:\\MAIL\\9.MSG", PathUse::Create, DOS_PATH_NOT_FOUND},
      {"C:\\HOLD\\4.MSG", PathUse::Existing, DOS_PATH_NOT_FOUND},
      {"C:\\hold\\NEW.MSG", PathUse::Create, DOS_PATH_NOT_FOUND},
  };
  for (const Case& k : cases) {
    std::string host;
    EXPECT_EQ(k.error, resolveDosPath(k.dosPath, k.use, host)) << k.dosPath << " " << host;
  }

  DosFile file;
  DosResult refused = dosOpen(file, "C:\\MAIL\\7.MSG", OpenAccess::ReadOnly);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, refused.error);
  EXPECT_EQ(c + "/MAIL/7.MSG", refused.hostPath);
  EXPECT_EQ("Invalid cross-device link", refused.hostMessage);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreate(file, "C:\\MAIL\\9.MSG").error);
  EXPECT_FALSE(fileExists(outside + "/nothing.msg"));

  // The listing shows what may be opened, and nothing else.
  std::string listed;
  DosFindState state;
  DosDirEntry entry;
  for (DosResult r = dosFindFirst("C:\\MAIL\\*.MSG", ATTR_ARCHIVE, state, entry); r.ok();
       r = dosFindNext(state, entry))
    listed += entry.name + " ";
  EXPECT_EQ("2.MSG 5.MSG 6.MSG ", listed);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosFindFirst("C:\\HOLD\\*.MSG", ATTR_ARCHIVE, state, entry).error);
  configureHost(HostSetup{});
}

// DOS paths on host paths, on a scratch drive C:.
class DrivePathsTest : public ScratchDriveTest {};

TEST_F(DrivePathsTest, ReportsTheWorkingDirectoryInDosForm) {
  EXPECT_EQ('C', currentDrive());
  EXPECT_EQ("C:\\BBS", currentDosDirectoryOrStop());
  EXPECT_EQ("\\BBS", currentDirectoryOfDrive('C'));
}

TEST_F(DrivePathsTest, TheDeepestMappedDriveHoldsTheWorkingDirectory) {
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}, {'D', scratch.file("BBS")}};
  configureHost(setup);
  EXPECT_EQ("D:\\", currentDosDirectoryOrStop());
  EXPECT_EQ("\\", currentDirectoryOfDrive('C'));  // another drive: its root
}

TEST_F(DrivePathsTest, ParsesTheDriveMapSetting) {
  auto drives = parseDriveMap("c=/srv/dos/c;D=/mnt/files;bogus;E=relative");
  ASSERT_EQ(2u, drives.size());
  EXPECT_EQ('C', drives[0].letter);
  EXPECT_EQ("/srv/dos/c", drives[0].hostRoot);
  EXPECT_EQ('D', drives[1].letter);
}

// A working directory deleted under the program lies under no drive: its
// relative names find nothing and make nothing, rather than landing in a
// drive's root.
TEST_F(DrivePathsTest, ADeletedWorkingDirectoryIsNoDriveAndHoldsNothing) {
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

TEST_F(DrivePathsTest, WithoutADriveMapDriveCIsTheHostRoot) {
  configureHost(HostSetup{});
  std::string hostPath;
  EXPECT_EQ(0, resolveDosPath("C:" + std::string(scratch.path()), PathUse::Existing, hostPath));
  EXPECT_EQ('C', currentDrive());
}

TEST_F(DrivePathsTest, ResolvesBothSeparatorsDrivesAndRelativePaths) {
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
TEST_F(DrivePathsTest, APathWithAControlCharacterNamesNothing) {
  DosFile file;
  std::string withZero("ECHO\0\0.BRD", 10);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosCreate(file, withZero).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen(file, "ECHO\x01.MIX", OpenAccess::ReadOnly).error);
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosMakeDirectory("NEW\tDIR").error);
  EXPECT_FALSE(fileExists(scratch.file("BBS/ECHO")));
}

TEST_F(DrivePathsTest, LooksNamesUpCaseBlindExactMatchFirst) {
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

TEST_F(DrivePathsTest, FreeSpaceComesFromTheTestFigureOrTheHost) {
  EXPECT_GT(dosFreeBytes(0), 0);
  changeHost([](HostSetup& setup) { setup.testHooks.freeBytes = 4096; });
  EXPECT_EQ(4096, dosFreeBytes(3));  // C:
  EXPECT_EQ(-1, dosFreeBytes(4));    // D: is not mapped
}

}  // namespace
