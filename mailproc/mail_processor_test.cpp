// The mail processor run in-process, for what the screen cannot show: the
// output mode that -B and USE_BIOS select, and the run state a run leaves.
#include "mailproc/mail_processor.h"

#include <gtest/gtest.h>

#include "mailproc/console.h"
#include "mailproc/mail_options.h"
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

InProcessRun runHere(const DovrecalHome& bbs, const std::vector<std::string>& args) {
  WorkingDirectory cwd(bbs.path());
  InProcessRun run;
  HostSetup setup;
  setup.fixedClock = DosDateTime{1996, 2, 5, 1, 13, 45, 30, 50};
  setup.transcriptCapture = &run.transcript;
  run.exitCode = runProgramWith(setup, args, runMailProcessor);
  configureHost(HostSetup{});
  return run;
}

TEST(MailProcessor, OutputGoesDirectlyToVideoMemoryUnlessBiosIsAsked) {
  DovrecalHome bbs(HomeLayout::Relative);
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L"}).exitCode);
  EXPECT_FALSE(biosOutputSelected());
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L", "-b"}).exitCode);
  EXPECT_TRUE(biosOutputSelected());
  bbs.write("DOVRECAL.CFG", "use_bios\n");
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L"}).exitCode);
  EXPECT_TRUE(biosOutputSelected());
}

TEST(MailProcessor, ARunTakesNoStateFromTheRunBefore) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", "QUIET\nECHO_TOSS true\n");
  ASSERT_EQ(0, runHere(bbs, {"ALL", "-D", "-V2"}).exitCode);
  EXPECT_TRUE(mailOptions.quiet);
  EXPECT_EQ("true", mailOptions.echoTossCommand);
  std::remove(bbs.file("DOVRECAL.CFG").c_str());
  InProcessRun second = runHere(bbs, {"RESET"});
  ASSERT_EQ(0, second.exitCode);
  EXPECT_FALSE(mailOptions.quiet);
  EXPECT_FALSE(mailOptions.deletionEnabled);
  EXPECT_FALSE(mailOptions.doToss);
  EXPECT_EQ(1, mailOptions.logLevel);
  EXPECT_EQ("", mailOptions.echoTossCommand);
  EXPECT_NE(std::string::npos, second.transcript.find("Reset totals: 0 hi-water marks reset"));
}

TEST(MailProcessor, TheSystemAddressAndPathsAreKeptForTheFunctions) {
  DovrecalHome bbs(HomeLayout::Relative);
  ASSERT_EQ(0, runHere(bbs, {"SCAN", "-L"}).exitCode);
  EXPECT_EQ("DATA\\", dataPath);
  EXPECT_EQ("MSGS\\", msgsPath);
  EXPECT_EQ(1, systemAddress.zone);
  EXPECT_EQ(234, systemAddress.net);
  EXPECT_EQ(56, systemAddress.node);
  EXPECT_EQ(7, systemAddress.point);
  EXPECT_EQ('T', networkRecord.bytes[9]);  // the origin text "Test BBS" at 8
  EXPECT_FALSE(areaFile.file.isOpen());    // closed before the final command
}

TEST(MailProcessor, WorkBuffersAreReservedForTheRun) {
  DovrecalHome bbs(HomeLayout::Relative);
  ASSERT_EQ(0, runHere(bbs, {"TOSS", "-L"}).exitCode);
  ASSERT_NE(nullptr, workBuffers.raw);
  ASSERT_NE(nullptr, workBuffers.cleaned);
  ASSERT_NE(nullptr, workBuffers.converted);
  workBuffers.raw[WORK_BUFFER_SIZE - 1] = 1;  // the whole size is there (ASan checks)
  workBuffers.converted[WORK_BUFFER_SIZE - 1] = 1;
}

}  // namespace
