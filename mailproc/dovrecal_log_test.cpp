// DOVRECAL.LOG and the configured commands, end to end: the log byte for
// byte, its levels, -L and -S, and the commands observed through the files
// they write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"
#include "testsupport/param_names.h"

namespace {

using namespace dovrecal_test;
using ::testing::HasSubstr;

// The block starts with an empty line, which sets one run apart from the last in the same log. The
// date is the one a run sees when the test passes no TALVENOR_CLOCK.
const std::string RUN_LINE = "\r\n--------  Mon 05 Feb 1996\r\n";
const std::string LOG_TOSS = "13:45:30  Inbound - Totals: 0 of 0 messages tossed\r\n";

// The second run reuses the same home, so the final comparison holds only if the first block is
// still there byte for byte: the log is appended to, never truncated.
TEST(DovrecalLog, ARunAppendsItsRunLineAndItsLinesWithCrLf) {
  DovrecalHome bbs(HomeLayout::Relative);
  ASSERT_EQ(0, bbs.run({"TOSS"}).exitCode);
  EXPECT_EQ(RUN_LINE + LOG_TOSS, bbs.read("DOVRECAL.LOG"));
  ASSERT_EQ(0, bbs.run({"TOSS"}, {{"TALVENOR_CLOCK", "1996-02-06 08:01:02"}}).exitCode);
  EXPECT_EQ(RUN_LINE + LOG_TOSS + "\r\n--------  Tue 06 Feb 1996\r\n" +
                "08:01:02  Inbound - Totals: 0 of 0 messages tossed\r\n",
            bbs.read("DOVRECAL.LOG"));
}

TEST(DovrecalLog, TheRunLineCarriesTheDayWithTwoDigitsAndTheFullYear) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The clock stands one hundredth before midnight. The log must show 23:59:59 on 7 December, so
  // the hundredths are cut off; rounding would move the line to the next day.
  ASSERT_EQ(0, bbs.run({"RESET"}, {{"TALVENOR_CLOCK", "2031-12-07 23:59:59.99"}}).exitCode);
  EXPECT_EQ("\r\n--------  Sun 07 Dec 2031\r\n23:59:59  Reset - Totals: 0 hi-water marks reset\r\n",
            bbs.read("DOVRECAL.LOG"));
}

TEST(DovrecalLog, AnExistingLogOnThePathIsAppendedTo) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("logs"));
  bbs.write("logs/dovrecal.log", "old\r\n");
  // The log directory comes first in PATH, with the system directories kept after it. The file
  // there has a lower-case name, so the search must find it whatever its case.
  ASSERT_EQ(0, bbs.run({"TOSS"}, {{"PATH", bbs.file("logs") + ":/usr/bin:/bin"}}).exitCode);
  EXPECT_EQ("old\r\n" + RUN_LINE + LOG_TOSS, bbs.read("logs/dovrecal.log"));
  // Without a log found on PATH the run would have created this one in its home, as the first test
  // shows; a file here would mean that the entries were split over two logs.
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
}

TEST(DovrecalLog, ALogThatCannotBeOpenedLeavesTheRunWithoutALog) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.LOG", "kept\r\n");
  chmod(bbs.file("DOVRECAL.LOG").c_str(), 0444);
  BinaryResult result = bbs.run({"TOSS"});
  // A log that can't be opened is not counted as a fault, unlike a failing command, which turns
  // the exit code into 2.
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("kept\r\n", bbs.read("DOVRECAL.LOG"));
}

TEST(DovrecalLog, NoLogOptionCreatesNoFileAndCommandsStillRun) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", "POST_PROCESS echo ran > post.txt\n");
  ASSERT_EQ(0, bbs.run({"TOSS", "-L"}).exitCode);
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
  EXPECT_EQ("ran\n", bbs.read("post.txt"));
}

TEST(DovrecalLog, NoLogKeepsAnExistingLogUntouched) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.LOG", "old\r\n");
  // The configuration keyword alone must do what -L does on the command line. Starting with a log
  // already present shows that not even the run line is added.
  bbs.write("DOVRECAL.CFG", "NO_LOG\n");
  ASSERT_EQ(0, bbs.run({"ALL"}).exitCode);
  EXPECT_EQ("old\r\n", bbs.read("DOVRECAL.LOG"));
}

// Level 0 logs commands and totals; level 1 adds areas where something
// happened and every reset area; level 2 every processed area.
struct LevelLog {
  // The digit put straight after -V.
  std::string level;
  // The whole log expected after the run line, so a surplus line fails the case as surely as a
  // lacking one.
  std::string log;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LevelLog; otherwise a failing case is printed as raw bytes.
void PrintTo(const LevelLog& c, std::ostream* os) {
  *os << "-V" << c.level;
}

class LogLevelLinesTest : public ::testing::TestWithParam<LevelLog> {};

TEST_P(LogLevelLinesTest, LogsWhatTheLevelAsksFor) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("ECHO"));
  makeDirectories(bbs.file("GROUP"));
  // OFF, given 0, must be passed over: its directory is not created here, no expected log names it
  // even at level 2, and the reset total is 2 although three areas are written.
  bbs.writeBoards({areaHeldIn("GENERAL", "ECHO\\", 1), areaHeldIn("OFF", "NONE\\", 0),
                   areaHeldIn("LOCAL", "GROUP\\", 2)});
  bbs.write("DOVRECAL.CFG", "POST_PROCESS true\n");
  ASSERT_EQ(0, bbs.run({"TOSS", "RESET", "-V" + GetParam().level}).exitCode);
  EXPECT_EQ(RUN_LINE + GetParam().log, bbs.read("DOVRECAL.LOG"));
}

// The areas are empty, so levels 1 and 2 differ by just the two Inbound area lines. Lines of
// single areas come before the totals of their function, and the command comes last.
INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelLinesTest,
    ::testing::Values(
        LevelLog{"0", LOG_TOSS + "13:45:30  Reset - Totals: 2 hi-water marks reset\r\n"
                                 "13:45:30  Execute: true\r\n"},
        LevelLog{"1", LOG_TOSS + "13:45:30  Reset - GENERAL: Message #1\r\n"
                                 "13:45:30  Reset - LOCAL: Message #0\r\n"
                                 "13:45:30  Reset - Totals: 2 hi-water marks reset\r\n"
                                 "13:45:30  Execute: true\r\n"},
        LevelLog{"2",
                 "13:45:30  Inbound - GENERAL: 0 of 0 messages\r\n"
                 "13:45:30  Inbound - LOCAL: 0 of 0 messages\r\n" +
                     LOG_TOSS +
                     "13:45:30  Reset - GENERAL: Message #1\r\n"
                     "13:45:30  Reset - LOCAL: Message #0\r\n"
                     "13:45:30  Reset - Totals: 2 hi-water marks reset\r\n"
                     "13:45:30  Execute: true\r\n"}),
    ReadableParamName());

TEST(DovrecalLog, QuietModeLogsTheAreasAsUsual) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("ECHO"));
  bbs.writeBoards({areaHeldIn("GENERAL", "ECHO\\", 1)});
  // Q and V2 share one dash, and both must take effect: the console loses its area lines while the
  // log still gets the level 2 line.
  BinaryResult result = bbs.run({"TOSS", "-QV2"});
  EXPECT_EQ(std::string::npos, result.out.find("Area:"));
  EXPECT_EQ(RUN_LINE + "13:45:30  Inbound - GENERAL: 0 of 0 messages\r\n" + LOG_TOSS,
            bbs.read("DOVRECAL.LOG"));
}

// --- Commands ------------------------------------------------------------------

// Every slot appends its name to order.txt.
const std::string ALL_COMMANDS =
    "ECHO_TOSS echo ECHO_TOSS >> order.txt\n"
    "GROUP_TOSS echo GROUP_TOSS >> order.txt\n"
    "ECHO_SCAN echo ECHO_SCAN >> order.txt\n"
    "GROUP_SCAN echo GROUP_SCAN >> order.txt\n"
    "GROUP_PACK echo GROUP_PACK >> order.txt\n"
    "POST_PROCESS echo POST_PROCESS >> order.txt\n";

struct CommandCase {
  std::vector<std::string> args;
  // The slot names in the order they ran, one to a line; empty when no command may run.
  std::string order;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << commandLineText(c.args);
}

class CommandOrderTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandOrderTest, RunsTheConfiguredCommandsAtTheirPoints) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", ALL_COMMANDS);
  BinaryResult result = bbs.run(GetParam().args);
  EXPECT_EQ(0, result.exitCode) << result.out;
  // A run that starts no command never creates order.txt, so a missing file is read as an empty
  // order.
  std::string order = bbs.exists("order.txt") ? bbs.read("order.txt") : "";
  EXPECT_EQ(GetParam().order, order);
}

// The order is the program's, not that of the arguments: "-F PACK TOSS" still tosses first and
// packs last. There -F also brings in the scan commands though SCAN was not asked for. -G leaves
// out the ECHO slots and -E the GROUP slots, GROUP_PACK included even when PACK is given.
// POST_PROCESS runs in each case but the one with -S.
INSTANTIATE_TEST_SUITE_P(
    Points, CommandOrderTest,
    ::testing::Values(
        CommandCase{{"TOSS"}, "ECHO_TOSS\nGROUP_TOSS\nPOST_PROCESS\n"},
        // with no area holding messages, the scan commands need -F
        CommandCase{{"SCAN"}, "POST_PROCESS\n"},
        CommandCase{{"SCAN", "-F"}, "ECHO_SCAN\nGROUP_SCAN\nPOST_PROCESS\n"},
        CommandCase{{"PACK"}, "GROUP_PACK\nPOST_PROCESS\n"},
        CommandCase{{"-F", "PACK", "TOSS"},
                    "ECHO_TOSS\nGROUP_TOSS\nECHO_SCAN\nGROUP_SCAN\nGROUP_PACK\nPOST_PROCESS\n"},
        CommandCase{{"ALL", "-F", "-G"}, "GROUP_TOSS\nGROUP_SCAN\nPOST_PROCESS\n"},
        CommandCase{{"ALL", "PACK", "-F", "-E"}, "ECHO_TOSS\nECHO_SCAN\nPOST_PROCESS\n"},
        CommandCase{{"PURGE", "RESET"}, "POST_PROCESS\n"},
        CommandCase{{"ALL", "PACK", "-F", "-S"}, ""}),
    ReadableParamName());

TEST(DovrecalCommands, EachCommandIsLoggedBeforeItRuns) {
  DovrecalHome bbs(HomeLayout::Relative);
  // Each command copies the log as it stands when the command starts. The copy can only end with
  // the command's own Execute line if that line was written out to the file beforehand, not left
  // in a buffer.
  bbs.write("DOVRECAL.CFG",
            "ECHO_TOSS cp DOVRECAL.LOG seen-by-toss.txt\n"
            "POST_PROCESS cp DOVRECAL.LOG seen-by-post.txt\n");
  ASSERT_EQ(0, bbs.run({"TOSS"}).exitCode);
  EXPECT_EQ(RUN_LINE + "13:45:30  Execute: cp DOVRECAL.LOG seen-by-toss.txt\r\n",
            bbs.read("seen-by-toss.txt"));
  // The last command runs while the log is still open, after the totals.
  std::string full = RUN_LINE + "13:45:30  Execute: cp DOVRECAL.LOG seen-by-toss.txt\r\n" +
                     LOG_TOSS + "13:45:30  Execute: cp DOVRECAL.LOG seen-by-post.txt\r\n";
  EXPECT_EQ(full, bbs.read("seen-by-post.txt"));
  // The finished log equals the copy made by the last command, so a run without faults adds
  // nothing after POST_PROCESS.
  EXPECT_EQ(full, bbs.read("DOVRECAL.LOG"));
}

TEST(DovrecalCommands, SuppressedCommandsAreNotLoggedAtAnyLevel) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", ALL_COMMANDS);
  // -F and PACK would start every kind of command and -V2 would log them, so -S has to win over
  // all three.
  ASSERT_EQ(0, bbs.run({"ALL", "PACK", "-S", "-F", "-V2"}).exitCode);
  EXPECT_EQ(std::string::npos, bbs.read("DOVRECAL.LOG").find("Execute"));
  EXPECT_FALSE(bbs.exists("order.txt"));
}

// A command that fails does not stop the run, but it is said: its exit
// status in the log and on standard error, and the run's exit code.
TEST(DovrecalCommands, AFailingCommandIsReportedAndDoesNotStopTheRun) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The second command fails inside the shell, which answers 127 for a program it can't find. The
  // third succeeds, which leaves two faults for the closing line.
  bbs.write("DOVRECAL.CFG",
            "ECHO_TOSS exit 3\nGROUP_TOSS /no/such/program\nPOST_PROCESS echo done > post.txt\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(2, result.exitCode);
  EXPECT_EQ("done\n", bbs.read("post.txt"));
  std::string log = bbs.read("DOVRECAL.LOG");
  // The match runs across both lines, so the failure has to be reported directly after the
  // command's own Execute line.
  EXPECT_THAT(log, HasSubstr("Execute: exit 3\r\n13:45:30  Command exit code 3: exit 3\r\n"));
  EXPECT_THAT(log, HasSubstr("Command exit code 127: /no/such/program\r\n"));
  EXPECT_THAT(log, HasSubstr("Completed with 2 faults; exit code 2\r\n"));
  EXPECT_THAT(result.err, HasSubstr("dovrecal: Command exit code 3: exit 3\n"));
  EXPECT_THAT(result.err, HasSubstr("dovrecal: Command exit code 127: /no/such/program\n"));

  // An interpreter that cannot be run at all, and a command killed.
  bbs.write("DOVRECAL.CFG", "POST_PROCESS kill -9 $$\n");
  result = bbs.run({"TOSS"});
  // One fault gives 2 just as two faults did above, so the exit code is not a count.
  EXPECT_EQ(2, result.exitCode);
  EXPECT_THAT(result.err, HasSubstr("dovrecal: Command ended by signal 9 (Killed): kill -9 $$\n"));
  // The configuration still holds the kill command, hence its text at the end of the message, but
  // it never runs: the interpreter itself is missing. This must be told apart from the 127 of a
  // working shell.
  result = bbs.run({"TOSS"}, {{"COMSPEC", bbs.file("no-such-shell")}});
  EXPECT_EQ(2, result.exitCode);
  EXPECT_THAT(result.err,
              HasSubstr("dovrecal: Command could not be started: " + bbs.file("no-such-shell") +
                        ": No such file or directory: kill -9 $$\n"));
}

TEST(DovrecalCommands, RunThroughComspecWithItsSwitchWhenSet) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("interpreter.sh", "#!/bin/sh\necho \"$@\" >> comspec.txt\n");
  chmod(bbs.file("interpreter.sh").c_str(), 0755);
  // The two spaces after echo matter. The script joins its arguments with single spaces, so they
  // survive only if the command line is passed whole, as one argument after /c.
  bbs.write("DOVRECAL.CFG", "POST_PROCESS echo  hello world\n");
  ASSERT_EQ(0, bbs.run({"TOSS"}, {{"COMSPEC", bbs.file("interpreter.sh")}}).exitCode);
  EXPECT_EQ("/c echo  hello world\n", bbs.read("comspec.txt"));
}

TEST(DovrecalCommands, ACommandsOutputFollowsOurs) {
  DovrecalHome bbs(HomeLayout::Relative);
  bbs.write("DOVRECAL.CFG", "ECHO_TOSS echo FROM-ECHO-TOSS\nPOST_PROCESS echo FROM-POST\n");
  // A command writes to the same output as the run itself. Text of ours still buffered when a
  // command starts would come out after the command's, and the order below would break.
  BinaryResult result = bbs.run({"TOSS"});
  std::string text = stripped(result.out);
  size_t address = text.find("Network address: 1:234/56.7\n");
  size_t toss = text.find("FROM-ECHO-TOSS\n");
  size_t totals = text.find("Inbound totals: 0 of 0 messages tossed\n");
  size_t post = text.find("FROM-POST\n");
  // These checks must come before the comparisons: npos is the largest size_t, so a missing
  // FROM-POST would otherwise pass as the last of the four.
  ASSERT_NE(std::string::npos, address);
  ASSERT_NE(std::string::npos, toss);
  ASSERT_NE(std::string::npos, totals);
  ASSERT_NE(std::string::npos, post);
  EXPECT_LT(address, toss);
  EXPECT_LT(toss, totals);
  EXPECT_LT(totals, post);
}

}  // namespace
