/*
 * Runs whole-file replacements on real files in a scratch directory and checks two things after
 * each step: what a reader would find under the file's name, and which entries, temporary ones
 * included, the directory holds. The fixture's replace goes through begin, write and commit in one
 * call, while replaceWith stops at the finished state so that dosCommitFinished can be tested
 * separately. Replacements under way are kept in process-wide lists, so the fixture clears them
 * after each test. Full disks are simulated by a byte budget in the host setup, and the tests of a
 * stopped run go through runProgramWith, whose way out does the cleaning up.
 */
#include "platform/dos_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/dos_errors.h"
#include "platform/dos_find.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/test_hooks.h"
#include "testsupport/scratch.h"

namespace {

// A scratch directory mapped as drive C:, the working directory C:\BBS.
class DosReplaceTest : public ::testing::Test {
 protected:
  // The directory has to exist before it can become the working directory.
  void SetUp() override {
    makeDirectories(scratch.file("BBS"));
    setUpHost([](HostSetup&) {});
    cwd = std::make_unique<WorkingDirectory>(scratch.file("BBS"));
  }
  // A test left early by a failed ASSERT may still have replacements pending in the process-wide
  // lists; they are given up here so that the next test starts with none. The drive map into the
  // scratch directory goes last.
  void TearDown() override {
    abandonPendingReplacements();
    cwd.reset();
    configureHost(HostSetup{});
  }
  // Starts from a fresh HostSetup, so a second call drops the settings of an earlier one and keeps
  // just the drive. The byte counter starts again too: a limit set in mid-test counts only what is
  // written afterwards.
  void setUpHost(void (*change)(HostSetup&)) {
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    change(setup);
    configureHost(setup);
    resetDiskFullCounter();
  }

  // A failed begin leaves nothing to clean up and a failed commit removes its own temporary file,
  // but after a failed write the replacement is still pending and has to be given up here.
  DosResult replace(std::string_view dosPath, std::string_view text, OldTail tail = OldTail::Drop) {
    DosFile file;
    if (DosResult begun = dosBeginReplace(file, dosPath, tail); !begun.ok()) return begun;
    size_t written = 0;
    if (DosResult wrote = dosWrite(file, text.data(), text.size(), written); !wrote.ok()) {
      dosAbandonReplace(file);
      return wrote;
    }
    return dosCommitReplace(file);
  }

  // The directory iterator also returns names that begin with a dot, so temporary files are seen
  // here although DOS searches hide them. A set makes the comparison independent of the host's
  // order.
  std::set<std::string> names() const {
    std::set<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.file("BBS")))
      all.insert(entry.path().filename().string());
    return all;
  }

  ScratchDir scratch;
  // Declared after scratch so that it is destroyed first, should TearDown not have reset it.
  std::unique_ptr<WorkingDirectory> cwd;
};

TEST_F(DosReplaceTest, TheOldFileStaysWholeUntilTheCommitPutsTheNewOneInItsPlace) {
  writeFileText(scratch.file("BBS/STRINGS.DAT"), "old table");
  DosFile file;
  ASSERT_TRUE(dosBeginReplace(file, "STRINGS.DAT").ok());
  EXPECT_EQ(scratch.file("BBS/STRINGS.DAT"), file.hostPath) << "reports name the file replaced";
  size_t written = 0;
  ASSERT_TRUE(dosWrite(file, "new", 3, written).ok());
  // The bytes written so far are in the temporary file only.
  EXPECT_EQ("old table", readFileText(scratch.file("BBS/STRINGS.DAT")));
  EXPECT_EQ(2u, names().size()) << "the old file and the temporary one";
  ASSERT_TRUE(dosCommitReplace(file).ok());
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ("new", readFileText(scratch.file("BBS/STRINGS.DAT")));
  EXPECT_EQ(std::set<std::string>{"STRINGS.DAT"}, names());
}

// Four rounds: without and with an old file, each given up once by the caller and once by the
// clean-up that the program runner uses.
TEST_F(DosReplaceTest, AGivenUpReplacementLeavesTheOldFileOrNoneAndNoTemporaryFile) {
  for (bool hadOne : {false, true}) {
    if (hadOne) writeFileText(scratch.file("BBS/B1.MSG"), "last night");
    for (bool byTheRunner : {false, true}) {
      DosFile file;
      ASSERT_TRUE(dosBeginReplace(file, "B1.MSG").ok());
      size_t written = 0;
      ASSERT_TRUE(dosWrite(file, "half", 4, written).ok());
      if (byTheRunner) {
        abandonPendingReplacements();
      } else {
        dosAbandonReplace(file);
      }
      // The runner's clean-up is not handed file. The answer is still false because it is looked
      // up in the pending list and not read from file alone.
      EXPECT_FALSE(isPendingReplacement(file));
      EXPECT_EQ(hadOne ? std::set<std::string>{"B1.MSG"} : std::set<std::string>{}, names());
      if (hadOne) {
        EXPECT_EQ("last night", readFileText(scratch.file("BBS/B1.MSG")));
      }
    }
  }
}

// Run as a program by the next test. It never gives its replacement up, so removing the temporary
// file is left to the runner.
int stopInTheMiddleOfAReplacement(const std::vector<std::string>&) {
  DosFile file;
  checkIo(dosBeginReplace(file, "TALVENOR.DAT"));
  size_t written = 0;
  checkIo(dosWrite(file, "0123456789", 10, written));  // the disk is full after 4
  ADD_FAILURE() << "a failed write under checking must not return";
  return 0;
}

TEST_F(DosReplaceTest, ARunStoppedByARuntimeErrorKeepsTheOldFileAndRemovesTheTemporaryOne) {
  writeFileText(scratch.file("BBS/TALVENOR.DAT"), "old");
  // Copied from the current setup so that the run keeps the drive map of the fixture.
  HostSetup setup = hostSetup();
  std::string transcript;
  setup.testHooks.transcriptCapture = &transcript;
  setup.testHooks.diskFullAfterBytes = 4;
  // The run-time error number becomes the result of the run.
  EXPECT_EQ(DOS_DISK_FULL, runProgramWith(setup, {}, stopInTheMiddleOfAReplacement));
  EXPECT_EQ("old", readFileText(scratch.file("BBS/TALVENOR.DAT")));
  EXPECT_EQ(std::set<std::string>{"TALVENOR.DAT"}, names());
}

TEST_F(DosReplaceTest, TheNewFileKeepsTheEntrysSpellingItsPermissionsAndALink) {
  writeFileText(scratch.file("BBS/user.lst"), "old");
  // The temporary file is created with 0666 less the umask, so 0640 normally comes out only if the
  // old mode is copied on purpose.
  ASSERT_EQ(0, chmod(scratch.file("BBS/user.lst").c_str(), 0640));
  // Run as root (a sysop's cron job), the BBS's user keeps its file.
  bool root = geteuid() == 0;
  if (root) {
    // Ids other than root's own, so that they can only come from the old file.
    ASSERT_EQ(0, chown(scratch.file("BBS/user.lst").c_str(), 4321, 4322));
  }
  ASSERT_TRUE(replace("USER.LST", "new").ok());
  EXPECT_EQ(std::set<std::string>{"user.lst"}, names());
  EXPECT_EQ("new", readFileText(scratch.file("BBS/user.lst")));
  struct stat info;
  ASSERT_EQ(0, stat(scratch.file("BBS/user.lst").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
  if (root) {
    EXPECT_EQ(4321u, info.st_uid);
    EXPECT_EQ(4322u, info.st_gid);
  }

  // A table kept elsewhere and linked in: the link stays, its file changes.
  makeDirectories(scratch.file("KEPT"));
  writeFileText(scratch.file("KEPT/STRINGS.DAT"), "old");
  ASSERT_EQ(0, symlink("../KEPT/STRINGS.DAT", scratch.file("BBS/STRINGS.DAT").c_str()));
  // The link is resolved first, so the temporary file is made in KEPT beside the real table and
  // renamed there; a rename over the link would have replaced the link itself.
  ASSERT_TRUE(replace("strings.dat", "new").ok());
  // lstat looks at the entry itself, where stat would follow the link.
  ASSERT_EQ(0, lstat(scratch.file("BBS/STRINGS.DAT").c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ("new", readFileText(scratch.file("KEPT/STRINGS.DAT")));
  // One entry in KEPT: the temporary file made there is gone.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(scratch.file("KEPT")),
                             std::filesystem::directory_iterator()));

  setUpHost([](HostSetup& setup) { setup.lowerCaseNames = true; });
  // No entry of that name exists, so the commit creates the file, spelled as the setting asks.
  ASSERT_TRUE(replace("MISC.DIR", "new").ok());
  EXPECT_TRUE(fileExists(scratch.file("BBS/misc.dir")));
}

TEST_F(DosReplaceTest, AReadOnlyFileOrADirectoryIsRefusedBeforeAnythingIsWritten) {
  writeFileText(scratch.file("BBS/TALVENOR.DAT"), "old");
  ASSERT_EQ(0, chmod(scratch.file("BBS/TALVENOR.DAT").c_str(), 0444));
  makeDirectories(scratch.file("BBS/ANSI"));
  struct Case {
    const char* path;
    int error;
  } cases[] = {{"TALVENOR.DAT", DOS_ACCESS_DENIED},
               {"ansi", DOS_ACCESS_DENIED},
               {"NOWHERE\\B1.MSG", DOS_PATH_NOT_FOUND}};
  // The directory listing is compared after every case, because a refusal must come before the
  // temporary file is made.
  for (const Case& c : cases) {
    DosFile file;
    DosResult begun = dosBeginReplace(file, c.path);
    EXPECT_EQ(c.error, begun.error) << c.path;
    EXPECT_FALSE(file.isOpen()) << c.path;
    EXPECT_EQ((std::set<std::string>{"ANSI", "TALVENOR.DAT"}), names()) << c.path;
  }
  EXPECT_EQ("old", readFileText(scratch.file("BBS/TALVENOR.DAT")));
}

TEST_F(DosReplaceTest, AnOlderLongerFileKeepsItsTailOnlyWhenAsked) {
  // The new content ends at offset 3. Keep appends the old bytes from there on, 3456789, giving 10
  // bytes again; Drop leaves just the 3 new ones. The old file is written afresh each round, since
  // the round before replaced it.
  for (auto [tail, expected] : {std::pair{OldTail::Keep, "NEW3456789"}, {OldTail::Drop, "NEW"}}) {
    writeFileText(scratch.file("BBS/STRINGS.DAT"), "0123456789");
    ASSERT_TRUE(replace("STRINGS.DAT", "NEW", tail).ok());
    EXPECT_EQ(expected, readFileText(scratch.file("BBS/STRINGS.DAT")));
  }
  // The tail is written at the commit, so a disk that fills then fails it.
  writeFileText(scratch.file("BBS/STRINGS.DAT"), "0123456789");
  setUpHost([](HostSetup& setup) { setup.testHooks.diskFullAfterBytes = 5; });
  // NEW uses 3 of the 5 bytes and the tail needs 7 more, so the write succeeds and the commit
  // fails. The old file has not been touched by then.
  EXPECT_EQ(DOS_DISK_FULL, replace("STRINGS.DAT", "NEW", OldTail::Keep).error);
  EXPECT_EQ("0123456789", readFileText(scratch.file("BBS/STRINGS.DAT")));
  EXPECT_EQ(std::set<std::string>{"STRINGS.DAT"}, names());
}

TEST_F(DosReplaceTest, TheTemporaryFileMatchesNoPatternThatIsReadAndIsHidden) {
  writeFileText(scratch.file("BBS/STRINGS.DAT"), "old");
  DosFile file;
  ASSERT_TRUE(dosBeginReplace(file, "STRINGS.DAT").ok());
  // The name has the form .STRINGS.DAT.~PID, so it contains the real name but neither begins nor
  // ends like it.
  std::string temporary = std::filesystem::path(file.replacementPath).filename().string();
  for (const char* pattern : {"*.DAT", "*.MSG", "*.DIR", "*.BRD", "*.MIX", "*.ANS", "*.TXT",
                              "*.CFG", "*.INF", "*.MNU", "*.LST", "STRINGS.*", "*.D*"})
    EXPECT_FALSE(dosWildcardMatch(pattern, temporary)) << pattern << " " << temporary;
  DosFindState search;
  DosDirEntry entry;
  // The catch-all pattern cannot be dodged by an odd extension; here the search itself has to
  // leave the temporary file out.
  ASSERT_TRUE(dosFindFirst("*.*", ATTR_READ_ONLY | ATTR_ARCHIVE, search, entry).ok());
  EXPECT_EQ("STRINGS.DAT", entry.name);
  EXPECT_EQ(DOS_NO_MORE_FILES, dosFindNext(search, entry).error);
  dosAbandonReplace(file);
}

TEST_F(DosReplaceTest, ATemporaryFileOfAKilledRunGoesWithTheNextReplacementOfItsFile) {
  pid_t child = fork();
  // _exit ends the child without running the test program's exit handlers or flushing its buffers
  // a second time.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child still answers kill(pid, 0) and would be taken for a
  // running process.
  waitpid(child, nullptr, 0);
  // The killed run's process is gone; the parent of this one still runs.
  std::string gone = ".B1.MSG.~" + std::to_string(child);
  // Signalling the parent either works or is not permitted; neither is ESRCH, so its file counts
  // as being in use.
  std::string running = ".B1.MSG.~" + std::to_string(getppid());
  // The process is gone, but the prefix belongs to B2.MSG, and replacing B1.MSG only removes
  // leftovers of B1.MSG.
  std::string otherFile = ".B2.MSG.~" + std::to_string(child);
  for (const std::string& name : {gone, running, otherFile})
    writeFileText(scratch.file("BBS/" + name), "half");
  ASSERT_TRUE(replace("B1.MSG", "new").ok());
  EXPECT_EQ((std::set<std::string>{"B1.MSG", running, otherFile}), names());
}

}  // namespace

namespace {

// A free function and not a fixture member, so that finishTwoThenFailTheThird, which is handed to
// the runner as a plain function, can call it too.
DosResult replaceWith(std::string_view dosPath, std::string_view text) {
  DosFile file;
  if (DosResult begun = dosBeginReplace(file, dosPath); !begun.ok()) return begun;
  size_t written = 0;
  if (DosResult wrote = dosWrite(file, text.data(), text.size(), written); !wrote.ok()) {
    dosAbandonReplace(file);
    return wrote;
  }
  DosResult finished = dosFinishReplace(file);
  // Finishing moves the replacement into the finished list and resets file, whether or not it
  // succeeds.
  EXPECT_FALSE(file.isOpen());
  return finished;
}

}  // namespace

TEST_F(DosReplaceTest, FinishedFilesStayOldUntilTheCommitPutsAllInPlace) {
  writeFileText(scratch.file("BBS/B1.MSG"), "old 1");
  writeFileText(scratch.file("BBS/B3.MSG"), "old 3");
  ASSERT_TRUE(replaceWith("B1.MSG", "new 1").ok());
  ASSERT_TRUE(replaceWith("B2.MSG", "new 2").ok());
  ASSERT_TRUE(replaceWith("b3.msg", "new 3").ok());
  EXPECT_EQ("old 1", readFileText(scratch.file("BBS/B1.MSG")));
  EXPECT_EQ("old 3", readFileText(scratch.file("BBS/B3.MSG")));
  // A file that did not exist before stays missing until the commit.
  EXPECT_FALSE(fileExists(scratch.file("BBS/B2.MSG")));
  EXPECT_EQ(5u, names().size()) << "two old files and three temporary ones";
  ASSERT_TRUE(dosCommitFinished().ok());
  EXPECT_EQ((std::set<std::string>{"B1.MSG", "B2.MSG", "B3.MSG"}), names());
  EXPECT_EQ("new 1", readFileText(scratch.file("BBS/B1.MSG")));
  EXPECT_EQ("new 2", readFileText(scratch.file("BBS/B2.MSG")));
  EXPECT_EQ("new 3", readFileText(scratch.file("BBS/B3.MSG")));
  EXPECT_TRUE(dosCommitFinished().ok()) << "nothing left to commit";
}

TEST_F(DosReplaceTest, AFinishedFileKeepsTheOldTailWhenAskedAndAFullDiskThereGivesItUp) {
  writeFileText(scratch.file("BBS/STRINGS.DAT"), "0123456789");
  DosFile file;
  ASSERT_TRUE(dosBeginReplace(file, "STRINGS.DAT", OldTail::Keep).ok());
  size_t written = 0;
  ASSERT_TRUE(dosWrite(file, "NEW", 3, written).ok());
  // The tail is copied while finishing; the commit then only syncs and renames.
  ASSERT_TRUE(dosFinishReplace(file).ok());
  ASSERT_TRUE(dosCommitFinished().ok());
  EXPECT_EQ("NEW3456789", readFileText(scratch.file("BBS/STRINGS.DAT")));

  // The new budget counts from here: ABC takes 3 of the 5 bytes and the old tail of 7 no longer
  // fits, so finishing fails.
  setUpHost([](HostSetup& setup) { setup.testHooks.diskFullAfterBytes = 5; });
  ASSERT_TRUE(dosBeginReplace(file, "STRINGS.DAT", OldTail::Keep).ok());
  ASSERT_TRUE(dosWrite(file, "ABC", 3, written).ok());
  EXPECT_EQ(DOS_DISK_FULL, dosFinishReplace(file).error);
  EXPECT_FALSE(file.isOpen());
  // The failed replacement never entered the finished list, so there is nothing to commit and no
  // failure to report.
  EXPECT_TRUE(dosCommitFinished().ok());
  EXPECT_EQ("NEW3456789", readFileText(scratch.file("BBS/STRINGS.DAT")));
  EXPECT_EQ(std::set<std::string>{"STRINGS.DAT"}, names());
}

// The first two files use 10 of the 12 bytes, and the third needs 5 where 2 are left. By then two
// replacements are finished and one is still being written.
int finishTwoThenFailTheThird(const std::vector<std::string>&) {
  checkIo(replaceWith("B1.MSG", "new 1"));
  checkIo(replaceWith("B2.MSG", "new 2"));
  DosFile file;
  checkIo(dosBeginReplace(file, "B3.MSG"));
  size_t written = 0;
  checkIo(dosWrite(file, "new 3", 5, written));  // the disk is full after 12 bytes
  ADD_FAILURE() << "a failed write under checking must not return";
  return 0;
}

TEST_F(DosReplaceTest, ARunStoppedByARuntimeErrorPutsInPlaceWhatItFinishedBefore) {
  for (const char* name : {"B1.MSG", "B2.MSG", "B3.MSG"})
    writeFileText(scratch.file(std::string("BBS/") + name), "old");
  HostSetup setup = hostSetup();
  std::string transcript;
  setup.testHooks.transcriptCapture = &transcript;
  setup.testHooks.diskFullAfterBytes = 12;
  EXPECT_EQ(DOS_DISK_FULL, runProgramWith(setup, {}, finishTwoThenFailTheThird));
  // The runner commits the finished files before it gives up the pending one. The full disk does
  // not stop that, since without an old tail to keep the commit writes no further content.
  EXPECT_EQ("new 1", readFileText(scratch.file("BBS/B1.MSG")));
  EXPECT_EQ("new 2", readFileText(scratch.file("BBS/B2.MSG")));
  EXPECT_EQ("old", readFileText(scratch.file("BBS/B3.MSG")));
  EXPECT_EQ((std::set<std::string>{"B1.MSG", "B2.MSG", "B3.MSG"}), names());
}

TEST_F(DosReplaceTest, AFailedCommitKeepsTheOldFilesFromTheFailedOneOn) {
  for (const char* name : {"B1.MSG", "B2.MSG", "B3.MSG"})
    writeFileText(scratch.file(std::string("BBS/") + name), "old");
  ASSERT_TRUE(replaceWith("B1.MSG", "new 1").ok());
  ASSERT_TRUE(replaceWith("B2.MSG", "new 2").ok());
  ASSERT_TRUE(replaceWith("B3.MSG", "new 3").ok());
  // Before the commit another program puts a directory where B2 was: B2
  // cannot be put in place, and B3 after it stays last night's although
  // it could.
  std::filesystem::remove(scratch.file("BBS/B2.MSG"));
  // The check for a directory was passed when B2 was begun, so the clash only comes to light at
  // the rename, which cannot put a file over a directory.
  makeDirectories(scratch.file("BBS/B2.MSG/INSIDE"));
  // B1 is renamed, B2 fails, and B3 is then given up without being tried.
  DosResult committed = dosCommitFinished();
  EXPECT_FALSE(committed.ok());
  EXPECT_EQ("rename", committed.operation);
  // The failure names the file to be replaced and not the temporary one.
  EXPECT_EQ(scratch.file("BBS/B2.MSG"), committed.hostPath);
  EXPECT_EQ("new 1", readFileText(scratch.file("BBS/B1.MSG")));
  EXPECT_EQ("old", readFileText(scratch.file("BBS/B3.MSG")));
  // B2.MSG in this list is the directory made above.
  EXPECT_EQ((std::set<std::string>{"B1.MSG", "B2.MSG", "B3.MSG"}), names())
      << "no temporary file left";
}
