/*
 * Checks the wildcard match on its own, then whole finds over a scratch directory holding files,
 * hidden names, directories, links and a FIFO. The finds loop from dosFindFirst through
 * dosFindNext on one state until a call fails, and join the names into a string, so the order of
 * the listing is tested along with its content. Full and names-only finds are held to the same
 * answers, since they learn an entry's kind in different ways.
 */
#include "platform/dos_find.h"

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
#include "platform/dos_open.h"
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

// Wildcards, attributes, find first and next.
class DosFindTest : public ScratchDriveTest {};

TEST_F(DosFindTest, WildcardsMatchNameAndExtensionCaseBlind) {
  // Name and extension are matched apart. "*.*" takes README because a star also matches an empty
  // extension, while "*" alone has an empty extension pattern and so refuses A.B. "1?" takes "1",
  // as a question mark may match the end of the name, but leaves the 3 of "123" over.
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

TEST_F(DosFindTest, FindFirstAdmitsHiddenAndDirectoriesOnlyThroughTheMask) {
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
  // Names come in byte order, not case-blind: the dot sorts before capitals, and capitals before
  // small letters.
  EXPECT_EQ(".hidden.msg B.MSG X.MSG a.msg ", names(0x3F));
}

TEST_F(DosFindTest, AFindForNamesOnlyAdmitsWhatAFullFindAdmits) {
  writeFileText(scratch.file("BBS/B.MSG"), "");
  writeFileText(scratch.file("BBS/a.msg"), "");
  writeFileText(scratch.file("BBS/.hidden.msg"), "");
  makeDirectories(scratch.file("BBS/X.MSG"));
  // A link is what it leads to; one that leads nowhere is not listed.
  ASSERT_EQ(0, symlink("B.MSG", scratch.file("BBS/LINKED.MSG").c_str()));
  // A link is judged by its target even in a names-only find, so this one counts as a directory
  // and needs the directory bit in the mask.
  ASSERT_EQ(0, symlink("X.MSG", scratch.file("BBS/LINKDIR.MSG").c_str()));
  ASSERT_EQ(0, symlink("NOWHERE", scratch.file("BBS/DANGLING.MSG").c_str()));
  // The middle mask must act like 0: read-only and archive bits neither admit nor exclude an
  // entry.
  for (uint8_t mask : {uint8_t{0}, uint8_t{ATTR_READ_ONLY | ATTR_ARCHIVE}, uint8_t{0x3F}}) {
    auto names = [mask](FindDetails details) {
      std::string all;
      DosFindState state;
      DosDirEntry entry;
      // Only the directory bit is compared, because a names-only find does not report read-only
      // for entries it takes from the listing.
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
TEST_F(DosFindTest, AFifoIsNeitherListedNorWaitedOn) {
  alarm(20);  // a wait for a writer ends the test instead of hanging it
  writeFileText(scratch.file("BBS/2.MSG"), "");
  ASSERT_EQ(0, mkfifo(scratch.file("BBS/3.MSG").c_str(), 0644));
  // The link leads to the FIFO, so the check must hold for the target as well as for the entry
  // itself.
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
    // A refused open or create leaves the DosFile closed, so one object serves all three calls and
    // needs no close.
    DosFile file;
    EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, name, OpenAccess::ReadOnly).error) << name;
    EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen(file, name, OpenAccess::ReadWrite).error) << name;
    EXPECT_EQ(DOS_ACCESS_DENIED, dosCreate(file, name).error) << name;
  }
  // The alarm belongs to the process; left running, it would end a later test.
  alarm(0);
}

}  // namespace
