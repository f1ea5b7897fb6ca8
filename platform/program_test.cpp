/*
 * Runs small program bodies through runProgramWith and checks that its closing steps happen on
 * each way out: a return, a run-time error, the end of input and an unexpected exception. The
 * first test looks at the screen dump and the captured transcript; the second sends descriptor 1
 * to a file and reads what arrived there. Each body leaves AB in an unfinished row, so the row has
 * to be completed by the exit and not by the body.
 */
#include "platform/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "testsupport/scratch.h"

namespace {

int writesThenEnds(const std::vector<std::string>&) {
  writeText("AB");
  return 0;
}
int writesThenFailsAnOpen(const std::vector<std::string>&) {
  writeText("AB");
  DosFile file;
  // No such file is in the scratch directory, so checkIo ends the program with code 2 and the
  // return is not reached.
  checkIo(dosOpen(file, "MISSING.DAT", OpenAccess::ReadOnly));
  return 0;
}
int writesThenWaitsForAKey(const std::vector<std::string>&) {
  writeText("AB");
  readKey();
  return 0;
}
int writesThenFaults(const std::vector<std::string>&) {
  writeText("AB");
  // Not a ProgramExit, so runProgramWith finishes its work and then throws it on to the caller.
  throw std::runtime_error("fault");
}
// ProgramBody is a plain function pointer, so the table below wraps this in lambdas that capture
// nothing.
int writesALineThen(ProgramBody then, const std::vector<std::string>& args) {
  writeLine("first");
  return then(args);
}

// The screen dump is written at every way out of a program: its end, a
// run-time error, the end of input, and a fault no code path expects.
TEST(Program, TheScreenDumpIsWrittenAtEveryExit) {
  struct Case {
    const char* name;
    ProgramBody body;
    int exitCode;
  } cases[] = {
      {"ordinary end", writesThenEnds, 0},
      {"run-time error", writesThenFailsAnOpen, 2},
      {"end of input", writesThenWaitsForAKey, 255},
  };
  ScratchDir scratch;
  WorkingDirectory cwd(scratch.path());
  for (const auto& c : cases) {
    std::string transcript;
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    setup.testHooks.transcriptCapture = &transcript;
    setup.testHooks.keyScript = "";
    setup.screenDumpPath = scratch.file("screen.bin");
    EXPECT_EQ(c.exitCode, runProgramWith(setup, {}, c.body)) << c.name;
    Bytes dump = readFileBytes(scratch.file("screen.bin"));
    // 80 by 25 cells of two bytes each, a character and its attribute.
    ASSERT_EQ(4000u, dump.size()) << c.name;
    EXPECT_EQ(Bytes({'A', 7, 'B', 7, ' ', 7}), dump.substr(0, 6)) << c.name;
    // Removed so that the next case cannot pass on the dump of this one.
    std::remove(scratch.file("screen.bin").c_str());
  }

  std::string transcript;
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}};
  setup.testHooks.transcriptCapture = &transcript;
  setup.screenDumpPath = scratch.file("screen.bin");
  EXPECT_THROW(runProgramWith(setup, {}, writesThenFaults), std::runtime_error);
  EXPECT_EQ(4000u, readFileBytes(scratch.file("screen.bin")).size());
  // The body wrote no newline; finishing the screen added it.
  EXPECT_EQ("AB\n", transcript);
  // The set-up still points at the local transcript.
  configureHost(HostSetup{});
}

// Standard output is buffered; whatever way the program ends, the buffer
// goes out: the finished line and the row the cursor is in.
TEST(Program, TheTranscriptReachesStandardOutputAtEveryExit) {
  struct Case {
    const char* name;
    ProgramBody body;
  } cases[] = {
      {"ordinary end",
       [](const std::vector<std::string>& a) { return writesALineThen(writesThenEnds, a); }},
      {"run-time error",
       [](const std::vector<std::string>& a) { return writesALineThen(writesThenFailsAnOpen, a); }},
      {"end of input",
       [](const std::vector<std::string>& a) {
         return writesALineThen(writesThenWaitsForAKey, a);
       }},
      {"a fault no code path expects",
       [](const std::vector<std::string>& a) { return writesALineThen(writesThenFaults, a); }},
  };
  ScratchDir scratch;
  WorkingDirectory cwd(scratch.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No transcript capture is set, so the text goes through the real standard output.
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    setup.testHooks.keyScript = "";
    std::string outPath = scratch.file("stdout.txt");
    // Text the test runner has buffered must go out before descriptor 1 changes, or it would land
    // in the file.
    std::fflush(stdout);
    int saved = dup(1);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_LE(0, out);
    dup2(out, 1);
    close(out);
    // The fault case throws again after finishing; it is caught so that standard output is always
    // put back.
    try {
      runProgramWith(setup, {}, c.body);
    } catch (const std::runtime_error&) {
    }
    dup2(saved, 1);
    close(saved);
    std::string written = readFileText(outPath);
    // Position 0 means that nothing came before the two rows.
    EXPECT_EQ(0u, written.find("first\nAB\n")) << written;
  }
  configureHost(HostSetup{});
}

}  // namespace
