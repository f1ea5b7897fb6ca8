/*
 * Runs small program bodies through runProgramWith, each opening a file that is not there, and
 * looks at the exit code, the captured transcript and standard error. A checked body passes its
 * result to checkIo, which ends it; the unchecked one leaves its result in uncheckedOpen. The
 * scratch directory is also the working directory, because the names opened carry no drive.
 */
#include "platform/io_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/host.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "testsupport/scratch.h"

namespace {

std::string* capturedTranscript;

int openMissingFileChecked(const std::vector<std::string>&) {
  DosFile file;
  checkIo(dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly));
  ADD_FAILURE() << "a failed checked open must not return";
  return 0;
}

int openMissingFileAfterAProgressLine(const std::vector<std::string>&) {
  // The CR puts the cursor back in column 1 with the text still on the row, so the column alone
  // does not show that the row is taken.
  writeText("Compiling a long line of text, string 12\r");
  DosFile file;
  checkIo(dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly));
  return 0;
}

int openInMissingDirectory(const std::vector<std::string>&) {
  DosFile file;
  checkIo(dosOpen(file, "NODIR\\FILE.DAT", OpenAccess::ReadOnly));
  return 0;
}

// What a program writes to standard error while it runs.
std::string standardErrorOf(const HostSetup& setup, ProgramBody body) {
  // Flushed before descriptor 2 is swapped, so that text already buffered does not end up in the
  // capture.
  std::fflush(stderr);
  int saved = dup(2);
  std::string path = testing::TempDir() + "io_check_stderr.txt";
  int capture = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(capture, 2);
  // Descriptor 2 keeps the capture file open.
  close(capture);
  runProgramWith(setup, {}, body);
  dup2(saved, 2);
  close(saved);
  std::string text = readFileText(path);
  std::remove(path.c_str());
  return text;
}

// Kept outside the program body so that the test can examine it after the run.
DosResult uncheckedOpen;

int openMissingFileUnchecked(const std::vector<std::string>&) {
  DosFile file;
  uncheckedOpen = dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly);
  // The test sees 0 only for DOS error 2; any other outcome ends with 99.
  return uncheckedOpen.error == 2 ? 0 : 99;
}

TEST(IoCheck, AFailedOperationUnderCheckingStopsWithTheRuntimeErrorLine) {
  ScratchDir scratch;
  WorkingDirectory cwd(scratch.path());
  std::string transcript;
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}};
  setup.testHooks.transcriptCapture = &transcript;
  capturedTranscript = &transcript;
  EXPECT_EQ(2, runProgramWith(setup, {}, openMissingFileChecked));
  // Position 0 also shows that no line break is written first when the row is still empty.
  EXPECT_EQ(0u, transcript.find("Runtime error 002 at ")) << transcript;
  EXPECT_EQ(".\n", transcript.substr(transcript.size() - 2));
}

TEST(IoCheck, TheRuntimeErrorLineNeverSharesARowWithEarlierText) {
  ScratchDir scratch;
  WorkingDirectory cwd(scratch.path());
  std::string transcript;
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}};
  setup.testHooks.transcriptCapture = &transcript;
  EXPECT_EQ(2, runProgramWith(setup, {}, openMissingFileAfterAProgressLine));
  // One line break exactly: the report finishes the progress line and leaves no blank row.
  EXPECT_EQ(0u, transcript.find("Compiling a long line of text, string 12\nRuntime error 002 at "))
      << transcript;
}

TEST(IoCheck, TheLineOnStandardErrorNamesOperationHostPathAndHostError) {
  ScratchDir scratch;
  WorkingDirectory cwd(scratch.path());
  std::string transcript;
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}};
  setup.testHooks.transcriptCapture = &transcript;
  EXPECT_EQ(
      "talvenor: runtime error 3: open " + scratch.file("NODIR") + ": No such file or directory\n",
      standardErrorOf(setup, openInMissingDirectory));
  // With a plain file of that name in the way, the DOS error is still 3, and only the host's text
  // tells the two causes apart.
  writeFileText(scratch.file("NODIR"), "a file, not a directory");
  EXPECT_EQ("talvenor: runtime error 3: open " + scratch.file("NODIR") + ": Not a directory\n",
            standardErrorOf(setup, openInMissingDirectory));
}

TEST(IoCheck, UncheckedTheErrorIsReturnedWithItsCause) {
  ScratchDir scratch;
  WorkingDirectory cwd(scratch.path());
  HostSetup setup;
  std::string transcript;
  setup.testHooks.transcriptCapture = &transcript;
  EXPECT_EQ(0, runProgramWith(setup, {}, openMissingFileUnchecked));
  // Nothing is reported, since the result never went to checkIo.
  EXPECT_EQ("", transcript);
  EXPECT_FALSE(uncheckedOpen.ok());
  EXPECT_EQ("open", uncheckedOpen.operation);
  EXPECT_EQ(scratch.file("MISSING.DAT"), uncheckedOpen.hostPath);
  EXPECT_EQ("No such file or directory", uncheckedOpen.hostMessage);
}

}  // namespace
