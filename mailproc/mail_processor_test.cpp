// The mail processor run in-process, for what the screen cannot show: the
// output mode that -B and USE_BIOS select, and the run state a run leaves.
#include "mailproc/mail_processor.h"

#include <gtest/gtest.h>

#include "mailproc/mail_run.h"
#include "platform/host.h"
#include "platform/program.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"

namespace {

using namespace dovrecal_test;

struct InProcessRun {
  int exitCode;
  std::string transcript;
};

// The state the last in-process run left behind.
MailRun* lastRun = nullptr;

int runIntoLastRun(const std::vector<std::string>& args) {
  return runMailProcessor(*lastRun, args);
}

// Each run starts from a fresh run state, as the program does; the state
// stays in `state` for the test to look at.
InProcessRun runHere(const DovrecalHome& bbs, const std::vector<std::string>& args,
                     MailRun& state) {
  WorkingDirectory cwd(bbs.path());
  InProcessRun run;
  HostSetup setup;
  setup.fixedClock = DosDateTime{1996, 2, 5, 1, 13, 45, 30, 50};
  setup.testHooks.transcriptCapture = &run.transcript;
  lastRun = &state;
  run.exitCode = runProgramWith(setup, args, runIntoLastRun);
  lastRun = nullptr;
  configureHost(HostSetup{});
  return run;
}

// BIOS output changes nothing on the host (one screen model either way),
// but -B and USE_BIOS stay settings the program takes.
TEST(MailProcessor, BiosOutputIsAskedBySwitchOrConfiguration) {
  DovrecalHome bbs(HomeLayout::Relative);
  MailRun plain, bios, configured;
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L"}, plain).exitCode);
  EXPECT_FALSE(plain.options.useBios);
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L", "-b"}, bios).exitCode);
  EXPECT_TRUE(bios.options.useBios);
  bbs.write("DOVRECAL.CFG", "use_bios\n");
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L"}, configured).exitCode);
  EXPECT_TRUE(configured.options.useBios);
}

TEST(MailProcessor, ARunTakesNoStateFromTheRunBefore) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", "QUIET\nECHO_TOSS true\n");
  MailRun first;
  ASSERT_EQ(0, runHere(bbs, {"ALL", "-D", "-V2"}, first).exitCode);
  EXPECT_TRUE(first.options.quiet);
  EXPECT_EQ("true", first.options.echoTossCommand);
  std::remove(bbs.file("DOVRECAL.CFG").c_str());
  MailRun state;
  InProcessRun second = runHere(bbs, {"RESET"}, state);
  ASSERT_EQ(0, second.exitCode);
  const MailOptions& mailOptions = state.options;
  EXPECT_FALSE(mailOptions.quiet);
  EXPECT_FALSE(mailOptions.deletionEnabled);
  EXPECT_FALSE(mailOptions.doToss);
  EXPECT_EQ(1, mailOptions.logLevel);
  EXPECT_EQ("", mailOptions.echoTossCommand);
  EXPECT_NE(std::string::npos, second.transcript.find("Reset totals: 0 hi-water marks reset"));
}

TEST(MailProcessor, TheSystemAddressAndPathsAreKeptForTheFunctions) {
  DovrecalHome bbs(HomeLayout::Relative);
  MailRun run;
  ASSERT_EQ(0, runHere(bbs, {"SCAN", "-L"}, run).exitCode);
  EXPECT_EQ("DATA\\", run.dataPath);
  EXPECT_EQ("MSGS\\", run.msgsPath);
  EXPECT_EQ(1, run.systemAddress.zone);
  EXPECT_EQ(234, run.systemAddress.net);
  EXPECT_EQ(56, run.systemAddress.node);
  EXPECT_EQ(7, run.systemAddress.point);
  EXPECT_EQ('T', run.networkRecord.bytes[9]);  // the origin text "Test BBS" at 8
  EXPECT_FALSE(run.areaFile.file.isOpen());    // closed before the final command
}

TEST(MailProcessor, WorkBuffersAreReservedForTheRun) {
  DovrecalHome bbs(HomeLayout::Relative);
  MailRun run;
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L"}, run).exitCode);
  WorkBuffers& workBuffers = run.workBuffers;
  ASSERT_NE(nullptr, workBuffers.raw);
  ASSERT_NE(nullptr, workBuffers.cleaned);
  ASSERT_NE(nullptr, workBuffers.converted);
  workBuffers.raw[WORK_BUFFER_SIZE - 1] = 1;  // the whole size is there (ASan checks)
  workBuffers.converted[WORK_BUFFER_SIZE - 1] = 1;
}

}  // namespace
