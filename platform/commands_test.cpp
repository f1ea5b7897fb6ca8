#include "platform/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/host.h"
#include "platform/screen.h"
#include "platform/screen_terminal.h"
#include "testsupport/scratch.h"

namespace {

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec) savedComspec = comspec;
    hadComspec = comspec != nullptr;
    HostSetup setup;
    setup.testHooks.transcriptCapture = &transcript;
    configureHost(setup);
    resetScreen();
  }
  void TearDown() override {
    if (hadComspec) {
      setenv("COMSPEC", savedComspec.c_str(), 1);
    } else {
      unsetenv("COMSPEC");
    }
    configureHost(HostSetup{});
  }

  ScratchDir scratch;
  WorkingDirectory cwd{scratch.path()};
  std::string transcript;
  std::string savedComspec;
  bool hadComspec = false;
};

TEST_F(CommandsTest, WithoutComspecTheShellRunsItInTheCurrentDirectoryAndItsStatusComesBack) {
  unsetenv("COMSPEC");
  EXPECT_EQ(3, runHostCommand("pwd > where.txt; exit 3"));
  EXPECT_EQ(scratch.path() + "\n", readFileText(scratch.file("where.txt")));
}

TEST_F(CommandsTest, ComspecRunsWithItsSlashCSwitch) {
  writeFileText(scratch.file("interpreter.sh"),
                "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > args.txt\n");
  chmod(scratch.file("interpreter.sh").c_str(), 0755);
  setenv("COMSPEC", scratch.file("interpreter.sh").c_str(), 1);
  EXPECT_EQ(0, runHostCommand("ECHOMAIL TOSS -v"));
  EXPECT_EQ("/c|ECHOMAIL TOSS -v", readFileText(scratch.file("args.txt")));
}

TEST_F(CommandsTest, PendingScreenOutputGoesOutBeforeTheCommandRuns) {
  unsetenv("COMSPEC");
  selectScreenRenderer(terminalRenderer());
  writeText("Running ECHO_TOSS");
  EXPECT_EQ("", transcript);  // held until a flush
  runHostCommand("true");
  EXPECT_NE(std::string::npos, transcript.find("Running ECHO_TOSS")) << transcript;
}

}  // namespace
