// The cache of directory lookups must see what other programs do to the
// directories between two uses: each case lets a lookup be made (and kept),
// then another process changes the directory, then the same DOS path is
// used again.
#include "platform/directory_lookups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "testsupport/scratch.h"

namespace {

class DirectoryLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    configureHost(setup);
    forgetDirectoryLookups();
  }
  void TearDown() override { configureHost(HostSetup{}); }

  // Lookups are kept only for a directory whose times lie before the
  // file system clock's present tick; a fixture made a moment ago is not
  // yet such a directory.
  static void letTheDirectoriesSettle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // Another program's change, made by another process in scratch.
  void byAnotherProcess(const std::string& commands) {
    std::string line = "cd '" + scratch.path() + "' && " + commands;
    ASSERT_EQ(0, std::system(line.c_str())) << line;
  }
  // The host file that an open of the DOS path reaches, "" when none.
  std::string opened(const std::string& dosPath) {
    DosFile file;
    if (!dosOpen(file, dosPath, OpenAccess::ReadOnly).ok()) return "";
    std::string host = file.hostPath.substr(scratch.path().size() + 1);
    dosCloseQuietly(file);
    return host;
  }

  ScratchDir scratch;
};

TEST_F(DirectoryLookups, AChangeByAnotherProgramBetweenTwoUsesIsSeen) {
  struct Case {
    const char* name;
    const char* before;  // shell commands that make the directory
    const char* dosPath;
    const char* firstOpens;
    const char* change;  // what the other program does
    const char* thenOpens;
  } cases[] = {
      {"a removed file", "mkdir -p BBS/MAIL && touch BBS/MAIL/12.MSG", "C:\\BBS\\MAIL\\12.MSG",
       "BBS/MAIL/12.MSG", "rm BBS/MAIL/12.MSG", ""},
      {"a file renamed away", "mkdir -p BBS && touch BBS/a.msg", "C:\\BBS\\A.MSG", "BBS/a.msg",
       "mv BBS/a.msg BBS/b.msg", ""},
      {"a file renamed here", "mkdir -p BBS && touch BBS/b.msg", "C:\\BBS\\A.MSG", "",
       "mv BBS/b.msg BBS/a.msg", "BBS/a.msg"},
      {"a file created", "mkdir -p BBS", "C:\\BBS\\NEW.DAT", "", "touch BBS/new.dat",
       "BBS/new.dat"},
      {"an exact match created beside a case-blind one", "mkdir -p BBS && touch BBS/boards.dat",
       "C:\\BBS\\BOARDS.DAT", "BBS/boards.dat", "touch BBS/BOARDS.DAT", "BBS/BOARDS.DAT"},
      {"an earlier case-blind match created", "mkdir -p BBS && touch BBS/boards.dat",
       "C:\\BBS\\BOARDS.DAT", "BBS/boards.dat", "touch BBS/Boards.dat", "BBS/Boards.dat"},
      {"the case-blind match removed", "mkdir -p BBS && touch BBS/boards.dat BBS/boards.DAT",
       "C:\\BBS\\BOARDS.DAT", "BBS/boards.DAT", "rm BBS/boards.DAT", "BBS/boards.dat"},
      {"a directory on the way renamed", "mkdir -p BBS/ECHO && touch BBS/ECHO/2.MSG",
       "C:\\BBS\\ECHO\\2.MSG", "BBS/ECHO/2.MSG", "mv BBS/ECHO BBS/echo", "BBS/echo/2.MSG"},
      {"a directory on the way replaced", "mkdir -p BBS/ECHO && touch BBS/ECHO/2.MSG",
       "C:\\BBS\\ECHO\\2.MSG", "BBS/ECHO/2.MSG",
       "mv BBS/ECHO BBS/old && mkdir BBS/Echo && touch BBS/Echo/2.MSG", "BBS/Echo/2.MSG"},
      {"a directory found case-blind gets an exact twin",
       "mkdir -p BBS/echo && touch BBS/echo/2.MSG", "C:\\BBS\\ECHO\\2.MSG", "BBS/echo/2.MSG",
       "mkdir BBS/ECHO && touch BBS/ECHO/2.MSG", "BBS/ECHO/2.MSG"},
  };
  for (const Case& c : cases) {
    byAnotherProcess(std::string("rm -rf BBS && ") + c.before);
    forgetDirectoryLookups();
    letTheDirectoriesSettle();
    EXPECT_EQ(c.firstOpens, opened(c.dosPath)) << c.name;
    EXPECT_EQ(c.firstOpens, opened(c.dosPath)) << c.name << ", from what was kept";
    byAnotherProcess(c.change);
    EXPECT_EQ(c.thenOpens, opened(c.dosPath)) << c.name;
  }
}

TEST_F(DirectoryLookups, ACreatedFileKeepsTheNameOfAnEntryAnotherProgramMadeMeanwhile) {
  byAnotherProcess("mkdir -p BBS && touch BBS/other.dat");
  letTheDirectoriesSettle();
  std::string hostPath;
  ASSERT_EQ(DOS_OK, resolveDosPath("C:\\BBS\\USER.LST", PathUse::Create, hostPath));
  EXPECT_EQ(scratch.file("BBS/USER.LST"), hostPath);
  byAnotherProcess("echo old > BBS/user.lst");
  DosFile file;
  ASSERT_TRUE(dosCreate(file, "C:\\BBS\\USER.LST").ok());
  ASSERT_TRUE(dosClose(file).ok());
  EXPECT_FALSE(fileExists(scratch.file("BBS/USER.LST")));
  EXPECT_EQ("", readFileText(scratch.file("BBS/user.lst")));
}

TEST_F(DirectoryLookups, AListingShowsFilesAnotherProgramAddedOrTookAway) {
  byAnotherProcess("mkdir -p BBS/MAIL && touch BBS/MAIL/2.MSG BBS/MAIL/3.MSG");
  letTheDirectoriesSettle();
  auto listed = [] {
    std::string names;
    DosFindState state;
    DosDirEntry entry;
    for (bool found =
             dosFindFirst("C:\\BBS\\MAIL\\*.MSG", ATTR_ARCHIVE, state, entry, FindDetails::Names)
                 .ok();
         found; found = dosFindNext(state, entry).ok())
      names += entry.name + " ";
    return names;
  };
  EXPECT_EQ("2.MSG 3.MSG ", listed());
  byAnotherProcess("rm BBS/MAIL/2.MSG && touch BBS/MAIL/4.msg");
  EXPECT_EQ("3.MSG 4.msg ", listed());
}

}  // namespace
