#include "platform/dos_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_open.h"
#include "platform/host.h"
#include "testsupport/scratch.h"

namespace {

// Drive C: is a scratch directory whose FIDO\IN holds the files; OUT lies
// beside the drive, off every mapped drive.
class DosDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirectories(scratch.file("C/FIDO/IN"));
    makeDirectories(scratch.file("OUT"));
    HostSetup setup;
    setup.drives = {{'C', scratch.file("C")}};
    configureHost(setup);
  }
  void TearDown() override { configureHost(HostSetup{}); }
  std::string in(const std::string& name) const { return scratch.file("C/FIDO/IN/" + name); }
  // Dates a file an hour back, as a file the mailer left before the run.
  void age(const std::string& hostPath) {
    timeval times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(0, utimes(hostPath.c_str(), times));
  }

  // What a read gives: the bytes of the first 4 and the next 16 bytes
  // buffers, or how it came out.
  static std::string listed(DosDirectory& directory, const std::string& name) {
    char head[4], body[16];
    size_t got = 0;
    DosResult failure;
    ListedRead read = dosReadListed(directory, name, {{head, 4}, {body, 16}}, got, failure);
    if (read == ListedRead::NotOpened) return "not opened";
    if (read != ListedRead::Read) return "not read";
    return std::string(head, std::min<size_t>(got, 4)) + "|" +
           std::string(body, got > 4 ? got - 4 : 0);
  }
  // The same read by dosOpen of the whole path.
  static std::string whole(const std::string& dosPath) {
    DosFile file;
    if (!dosOpen(file, dosPath, OpenAccess::ReadOnly).ok()) return "not opened";
    char bytes[20];
    size_t got = 0;
    bool read = dosRead(file, bytes, sizeof bytes, got).ok();
    dosCloseQuietly(file);
    if (!read) return "not read";
    return std::string(bytes, std::min<size_t>(got, 4)) + "|" +
           std::string(bytes + 4, got > 4 ? got - 4 : 0);
  }

  ScratchDir scratch;
};

// Every kind of entry a holding directory may hold is read, or refused,
// exactly as dosOpen of its whole path reads or refuses it: a plain file
// (fresh or old, shorter than the first buffer, longer than both), a name
// spelled in another case, a read-only file, a link that stays on the
// drives, one that leads off them, one that leads nowhere, a directory,
// nothing.
TEST_F(DosDirectoryTest, EachEntryIsReadOrRefusedAsDosOpenDoesIt) {
  writeFileText(in("2.MSG"), "header and body");
  writeFileText(in("3.MSG"), "old header and body");
  age(in("3.MSG"));
  writeFileText(in("4.MSG"), "hd");
  writeFileText(in("5.MSG"), "a file longer than both buffers together");
  age(in("5.MSG"));
  writeFileText(in("6.msg"), "lower");
  writeFileText(in("7.MSG"), "read-only");
  chmod(in("7.MSG").c_str(), 0444);
  writeFileText(scratch.file("C/FIDO/KEPT.MSG"), "linked");
  writeFileText(scratch.file("OUT/AWAY.MSG"), "away");
  ASSERT_EQ(0, symlink("../KEPT.MSG", in("8.MSG").c_str()));
  ASSERT_EQ(0, symlink(scratch.file("OUT/AWAY.MSG").c_str(), in("9.MSG").c_str()));
  ASSERT_EQ(0, symlink("NOWHERE", in("10.MSG").c_str()));
  makeDirectories(in("11.MSG"));
  const char* names[] = {"2.MSG", "3.MSG", "4.MSG", "5.MSG",  "6.MSG",  "6.msg",
                         "7.MSG", "8.MSG", "9.MSG", "10.MSG", "11.MSG", "12.MSG"};
  DosDirectory directory;
  ASSERT_TRUE(dosOpenDirectory(directory, "C:\\FIDO\\IN\\").ok());
  for (const char* name : names)
    EXPECT_EQ(whole(std::string("C:\\FIDO\\IN\\") + name), listed(directory, name)) << name;
  EXPECT_EQ("head|er and body", listed(directory, "2.MSG"));
  EXPECT_EQ("a fi|le longer than b", listed(directory, "5.MSG"));
  EXPECT_EQ("not opened", listed(directory, "9.MSG"));
  EXPECT_EQ("not opened", listed(directory, "11.MSG"));
  dosCloseDirectory(directory);
}

// Nothing of the directory is kept but the handle: a file the mailer adds
// after the directory was opened is read, one it takes away is missing,
// one it rewrites is read as it is now.
TEST_F(DosDirectoryTest, FilesAddedRemovedOrRewrittenMeanwhileAreReadAsTheyAreNow) {
  DosDirectory directory;
  ASSERT_TRUE(dosOpenDirectory(directory, "C:\\FIDO\\IN\\").ok());
  writeFileText(in("10.MSG"), "ten!");
  writeFileText(in("11.MSG"), "eleven");
  age(in("11.MSG"));
  EXPECT_EQ("ten!|", listed(directory, "10.MSG"));
  EXPECT_EQ("elev|en", listed(directory, "11.MSG"));
  ASSERT_EQ(0, unlink(in("10.MSG").c_str()));
  EXPECT_EQ("not opened", listed(directory, "10.MSG"));
  writeFileText(in("11.MSG"), "eleven again");
  EXPECT_EQ("elev|en again", listed(directory, "11.MSG"));
  dosCloseDirectory(directory);
}

// A directory that cannot be opened, or is closed, leaves each read to the
// whole path.
TEST_F(DosDirectoryTest, WithoutTheDirectoryEachFileIsReadByItsWholePath) {
  writeFileText(in("2.MSG"), "plain");
  DosDirectory gone;
  EXPECT_FALSE(dosOpenDirectory(gone, "C:\\FIDO\\GONE\\").ok());
  EXPECT_FALSE(gone.isOpen());
  EXPECT_EQ("not opened", listed(gone, "2.MSG"));
  DosDirectory closed;
  ASSERT_TRUE(dosOpenDirectory(closed, "C:\\FIDO\\IN\\").ok());
  dosCloseDirectory(closed);
  EXPECT_EQ("plai|n", listed(closed, "2.MSG"));
}

}  // namespace
