// Two DOVRECAL runs on one installation take turns: the second waits for
// the lock of the first (DOVRECAL.LCK in the DATA directory), or stops
// with its own exit code when the wait runs out, touching nothing.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "testsupport/bounded_process.h"
#include "testsupport/mail_invariants.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

MailNightShape busyNight() {
  MailNightShape shape;
  shape.areas = 2;
  shape.inboundPerArea = 40;
  shape.localPerArea = 10;
  shape.markFileAreas = 0x1;
  return shape;
}

// `dovrecal ALL` started in the background in the site, its console into
// NAME.out and its standard error into NAME.err, with the fixed clock.
BoundedCommand backgroundRun(const DovrecalHome& site, const BinaryRun& like,
                             const std::string& name) {
  BoundedCommand command;
  command.argv = {
      "/bin/sh", "-c",
      "cd '" + site.file("") + "' && exec '" + binaryPath("dovrecal") + "' ALL > " + name + ".out"};
  command.errorFile = site.file(name + ".err");
  command.env = like.env;
  command.env.emplace_back("TALVENOR_CLOCK", "1996-02-05 13:45:30.50");
  return command;
}

bool waitForFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    if (fileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The first run's ECHO_TOSS holds it inside its run (the lock taken) until
// the test lets it go; the second run, started meanwhile, must wait, and
// the night comes out as one night: every message once, each sent once.
// Without the lock both would toss the same files into the same bases.
TEST(DovrecalLockTest, TwoOverlappingRunsTakeTurnsAndStoreEachMessageOnce) {
  MailNight night(busyNight());
  DovrecalHome& site = night.site();
  site.write("hold.sh",
             "touch started.flag\n"
             "i=0; while [ ! -f go.flag ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n");
  site.writeConfig("ECHO_TOSS sh hold.sh\r\nECHO_SCAN sh pack.sh\r\n");

  BinaryRun second = night.binaryRun({"ALL"});
  BoundedCommand first = backgroundRun(site, second, "first");
  BoundedProcess running(first);
  ASSERT_TRUE(waitForFile(site.file("started.flag")));

  // The second run is let go a moment after it started waiting.
  std::thread release([&site] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    site.write("go.flag", "");
  });
  BinaryResult result = runBinary(second);
  release.join();
  EXPECT_EQ(0, running.wait()) << site.read("first.out") << site.read("first.err");
  EXPECT_EQ(0, result.exitCode) << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("Another DOVRECAL run holds C:\\BBS\\DATA\\DOVRECAL.LCK\n"
                                    "Waiting for it to end, at most 300 s...\n"));
  EXPECT_THAT(site.read("first.out"), Not(HasSubstr("Another DOVRECAL run")));
  MailViolations v = night.check(true, true);
  EXPECT_TRUE(v.holds()) << v.summary();
}

// A run that finds the lock held past TALVENOR_LOCK_WAIT stops at once
// after it with exit code 4, on the console and on standard error, and
// writes nothing: no log, no mark, no base, no area record.
TEST(DovrecalLockTest, ARunThatCannotGetTheLockInTimeStopsWithItsOwnCodeAndTouchesNothing) {
  MailNight night(busyNight());
  DovrecalHome& site = night.site();
  std::string lockPath = site.file("DATA/DOVRECAL.LCK");
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_LE(0, fd);
  ASSERT_EQ(0, flock(fd, LOCK_EX));
  Bytes boards = site.boards(), brd = site.base("AREA1", "BRD"), mix = site.base("AREA1", "MIX");

  BinaryRun run = night.binaryRun({"ALL"});
  run.env.emplace_back("TALVENOR_LOCK_WAIT", "1");
  run.timeoutSeconds = 20;
  BinaryResult result = runBinary(run);
  close(fd);

  EXPECT_EQ(4, result.exitCode) << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("Waiting for it to end, at most 1 s...\n"
                                    "Error: Another DOVRECAL run held the lock for 1 s; "
                                    "nothing was done\n"));
  EXPECT_EQ(
      "dovrecal: Another DOVRECAL run held the lock for 1 s (C:\\BBS\\DATA\\DOVRECAL.LCK, "
      "on the host " +
          lockPath + "); nothing was done\n",
      result.err);
  EXPECT_FALSE(site.exists("DOVRECAL.LOG"));
  EXPECT_EQ(boards, site.boards());
  EXPECT_EQ(brd, site.base("AREA1", "BRD"));
  EXPECT_EQ(mix, site.base("AREA1", "MIX"));
  EXPECT_EQ(-32768, site.mark("AREA2"));  // the area with no mark yet

  // Once it is free, the lock file left behind stands in no one's way.
  EXPECT_EQ(0, night.site().run({"ALL"}).exitCode);
  EXPECT_TRUE(night.check(true, true).holds());
}

// The notice of the wait is seen while the run waits (a sysop reading the
// journal or the output file meanwhile), not only once the wait is over.
TEST(DovrecalLockTest, TheNoticeOfTheWaitIsWrittenOutBeforeTheRunWaits) {
  MailNight night(busyNight());
  DovrecalHome& site = night.site();
  std::string lockPath = site.file("DATA/DOVRECAL.LCK");
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_LE(0, fd);
  ASSERT_EQ(0, flock(fd, LOCK_EX));

  BinaryRun run = night.binaryRun({"ALL"});
  BoundedCommand waiting = backgroundRun(site, run, "waiting");
  waiting.env.emplace_back("TALVENOR_LOCK_WAIT", "60");
  BoundedProcess running(waiting);
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    seen = site.exists("waiting.out") &&
           site.read("waiting.out").find("Waiting for it to end, at most 60 s...\n") !=
               std::string::npos;
  }
  close(fd);
  EXPECT_TRUE(seen) << site.read("waiting.out");
  EXPECT_EQ(0, running.wait()) << site.read("waiting.err");
}

}  // namespace
