#include "platform/dos_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/program.h"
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

  // What the open gives: the DOS error, else the host path and the text.
  static std::string opened(DosResult result, DosFile& file) {
    if (!result.ok()) return "error " + std::to_string(result.error);
    std::string text(64, '\0');
    size_t got = 0;
    EXPECT_TRUE(dosRead(file, text.data(), text.size(), got).ok());
    text.resize(got);
    return file.hostPath + " " + text;
  }

  ScratchDir scratch;
};

// Every kind of entry a holding directory may hold opens, or is refused,
// exactly as dosOpen of its whole path opens or refuses it: a plain file,
// a name spelled in another case, a link that stays on the drives, one
// that leads off them, one that leads nowhere, a directory, a read-only
// file, nothing.
TEST_F(DosDirectoryTest, EachEntryOpensOrIsRefusedAsDosOpenDoesIt) {
  writeFileText(in("2.MSG"), "plain");
  writeFileText(in("3.msg"), "lower");
  writeFileText(in("4.MSG"), "read-only");
  chmod(in("4.MSG").c_str(), 0444);
  writeFileText(scratch.file("C/FIDO/KEPT.MSG"), "linked");
  writeFileText(scratch.file("OUT/AWAY.MSG"), "away");
  ASSERT_EQ(0, symlink("../KEPT.MSG", in("5.MSG").c_str()));
  ASSERT_EQ(0, symlink(scratch.file("OUT/AWAY.MSG").c_str(), in("6.MSG").c_str()));
  ASSERT_EQ(0, symlink("NOWHERE", in("7.MSG").c_str()));
  makeDirectories(in("8.MSG"));
  DosDirectory directory;
  ASSERT_TRUE(dosOpenDirectory(directory, "C:\\FIDO\\IN\\").ok());
  for (const char* name :
       {"2.MSG", "3.MSG", "3.msg", "4.MSG", "5.MSG", "6.MSG", "7.MSG", "8.MSG", "9.MSG"}) {
    DosFile listed, whole;
    std::string got = opened(dosOpenListed(directory, listed, name), listed);
    std::string expected =
        opened(dosOpen(whole, std::string("C:\\FIDO\\IN\\") + name, OpenAccess::ReadOnly), whole);
    EXPECT_EQ(expected, got) << name;
    dosCloseQuietly(listed);
    dosCloseQuietly(whole);
  }
  dosCloseDirectory(directory);
}

// Nothing of the directory is kept but the handle: a file the mailer adds
// after the directory was opened is found, one it takes away is missing,
// and a file reused from open to open holds each time the one opened.
TEST_F(DosDirectoryTest, FilesAddedOrRemovedMeanwhileAreSeenAsTheyAreNow) {
  DosDirectory directory;
  ASSERT_TRUE(dosOpenDirectory(directory, "C:\\FIDO\\IN\\").ok());
  writeFileText(in("10.MSG"), "ten");
  writeFileText(in("11.MSG"), "eleven");
  DosFile file;
  EXPECT_EQ(in("10.MSG") + " ten", opened(dosOpenListed(directory, file, "10.MSG"), file));
  EXPECT_EQ(in("11.MSG") + " eleven", opened(dosOpenListed(directory, file, "11.MSG"), file));
  int64_t size = 0, modified = 0;
  ASSERT_TRUE(dosFileStateAtOpen(file, size, modified).ok());
  EXPECT_EQ(6, size);
  ASSERT_EQ(0, unlink(in("10.MSG").c_str()));
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosOpenListed(directory, file, "10.MSG").error);
  dosCloseQuietly(file);
  dosCloseDirectory(directory);
}

// A directory that cannot be opened leaves each open to the whole path.
TEST_F(DosDirectoryTest, WithoutTheDirectoryEachFileOpensByItsWholePath) {
  writeFileText(in("2.MSG"), "plain");
  DosDirectory gone;
  EXPECT_FALSE(dosOpenDirectory(gone, "C:\\FIDO\\GONE\\").ok());
  EXPECT_FALSE(gone.isOpen());
  DosDirectory closed;
  ASSERT_TRUE(dosOpenDirectory(closed, "C:\\FIDO\\IN\\").ok());
  dosCloseDirectory(closed);
  DosFile file;
  EXPECT_EQ(in("2.MSG") + " plain", opened(dosOpenListed(closed, file, "2.MSG"), file));
  dosCloseQuietly(file);
}

}  // namespace
