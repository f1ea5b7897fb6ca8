#include "platform/drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/host.h"
#include "testsupport/scratch.h"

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

}  // namespace
