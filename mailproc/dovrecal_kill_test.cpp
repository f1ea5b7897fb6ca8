// DOVRECAL killed at any instant: a night of a few thousand messages, the
// built dovrecal stopped with SIGKILL at moments spread over its run, then
// run again to its end, and the files checked against what a tosser
// promises: no message lost, none stored or sent twice, no torn *.MSG
// where the echo utility reads, every index record on a whole message.
//
// TALVENOR_KILL_TRIALS sets the number of kills per function (the long
// form, by hand); without it each runs a few, for CI. TALVENOR_KILL_SEED
// moves the instants. A last case kills at points watched from outside
// (a file appearing, growing or going), one trial each.
//
// What makes them hold is DOVRECAL.JNL (mailproc/journal.h): the step under
// way, finished or undone by the next run before it does anything else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/kill_harness.h"
#include "testsupport/mail_invariants.h"

namespace {

MailNightShape smallNight() {
  MailNightShape shape;
  shape.areas = 2;
  shape.inboundPerArea = 12;
  shape.localPerArea = 6;
  shape.markFileAreas = 0x1;
  return shape;
}

// The uninterrupted night meets every invariant: the checks are sound.
TEST(MailInvariantsTest, AnUninterruptedNightHoldsEveryInvariant) {
  // SCAN after TOSS, as a night runs them (a SCAN before the TOSS keeps
  // the inbound files for it in WAITING.MRK, which the check of a SCAN
  // alone would count as not tossed).
  for (const char* function : {"TOSS", "SCAN", "ALL"}) {
    MailNight night(smallNight());
    std::string f = function;
    if (f == "SCAN") {
      ASSERT_EQ(0, night.site().run({"TOSS"}).exitCode);
    }
    BinaryResult result = night.site().run({function});
    ASSERT_EQ(0, result.exitCode) << result.out << result.err;
    MailViolations v = night.check(true, f != "TOSS");
    EXPECT_TRUE(v.holds()) << function << "\n" << v.summary();
  }
  // The echo utility took the exported files away, and the next night's
  // mail is tossed and purged in turn.
  MailNight night(smallNight());
  ASSERT_EQ(0, night.site().run({"ALL"}).exitCode);
  EXPECT_TRUE(fileExists(night.site().file("SENT/AREA1")));
  night.deliver(5);
  ASSERT_EQ(0, night.site().run({"ALL"}).exitCode);
  MailViolations v = night.check(true, true);
  EXPECT_TRUE(v.holds()) << v.summary();
}

// Each invariant catches the fault it names, planted by hand.
TEST(MailInvariantsTest, EachPlantedFaultIsFound) {
  MailNight night(smallNight());
  ASSERT_EQ(0, night.site().run({"TOSS"}).exitCode);
  MailViolations before = night.check(false, false);
  EXPECT_TRUE(before.holds()) << before.summary();

  // A tossed message's index record twice: stored twice, serial twice.
  Bytes mix = night.site().base("AREA1", "MIX");
  Bytes twice = mix + mix.substr(mix.size() - 26, 26);
  writeFileBytes(night.site().file("MSGS/AREA1.MIX"), twice);
  MailViolations dup = night.check(true, false);
  EXPECT_EQ(1u, dup.inboundTwice.size()) << dup.summary();
  EXPECT_EQ(1u, dup.duplicateSerial.size()) << dup.summary();

  // An index record into the middle of a message, and a torn record.
  Bytes off = mix;
  off[mix.size() - 26 + 2] += 7;
  writeFileBytes(night.site().file("MSGS/AREA1.MIX"), off + Bytes(3, 0));
  MailViolations bad = night.check(true, false);
  EXPECT_EQ(2u, bad.badIndex.size()) << bad.summary();
  EXPECT_EQ(1u, bad.inboundLost.size()) << bad.summary();
  writeFileBytes(night.site().file("MSGS/AREA1.MIX"), mix);

  // A header-only *.MSG and a 0-byte one where the echo utility looks;
  // a local message marked sent with no copy out.
  Bytes header(190, 0);
  writeFileBytes(night.site().holdingFile("AREA2", "40.MSG"), header);
  writeFileBytes(night.site().holdingFile("AREA2", "41.msg"), Bytes());
  Bytes localMix = night.site().base("AREA2", "MIX");
  localMix[21] |= 0x80;
  writeFileBytes(night.site().file("MSGS/AREA2.MIX"), localMix);
  MailViolations torn = night.check(true, false);
  EXPECT_EQ(2u, torn.tornMessage.size()) << torn.summary();
  EXPECT_EQ(1u, torn.exportLost.size()) << torn.summary();
  EXPECT_FALSE(torn.holds());
}

uint32_t seed() {
  const char* text = std::getenv("TALVENOR_KILL_SEED");
  return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 1996;
}

struct KillCase {
  const char* killed;  // the function killed
  // Set-up before the killed run, and what the mailer does after it.
  std::vector<std::vector<std::string>> before;
  int deliveredAfter;
  std::vector<std::vector<std::string>> reruns;  // each to its end
  bool allTossed, allSent;
};

// Kills the function at moments spread over its run and counts, per
// invariant, the trials in which it was broken after the reruns.
void runKillTrials(const KillCase& c, int trials) {
  MailNightShape shape;  // 3 areas of 600 inbound and 300 local messages
  int64_t span = 0;
  {
    MailNight calibration(shape);
    for (const auto& args : c.before) ASSERT_EQ(0, calibration.site().run(args).exitCode);
    span = timeRun(calibration.binaryRun({c.killed}));
  }
  std::vector<std::string> names = invariantNames();
  std::vector<int> broken(names.size(), 0);
  int killed = 0, failedTrials = 0;
  std::string firstFailure;
  std::vector<int64_t> delays = killDelays(trials, span, seed());
  for (int64_t delay : delays) {
    MailNight night(shape);
    for (const auto& args : c.before) ASSERT_EQ(0, night.site().run(args).exitCode);
    KillOutcome outcome = runAndKill(night.binaryRun({c.killed}), delay);
    if (outcome.killed) ++killed;
    if (c.deliveredAfter) night.deliver(c.deliveredAfter);
    for (const auto& args : c.reruns) {
      BinaryResult rerun = night.site().run(args);
      EXPECT_EQ(0, rerun.exitCode) << rerun.out << rerun.err;
    }
    MailViolations v = night.check(c.allTossed, c.allSent);
    std::vector<size_t> counts = violationCounts(v);
    for (size_t i = 0; i < counts.size(); ++i) broken[i] += counts[i] > 0;
    if (!v.holds()) {
      ++failedTrials;
      if (firstFailure.empty())
        firstFailure = "killed at " + std::to_string(delay) + " us:\n" + v.summary();
    }
  }
  std::string table = std::string(c.killed) + ": " + std::to_string(trials) + " trials over " +
                      std::to_string(span) + " us, " + std::to_string(killed) + " killed\n";
  for (size_t i = 0; i < names.size(); ++i)
    if (broken[i]) table += "  " + names[i] + ": " + std::to_string(broken[i]) + "\n";
  std::printf("%s", table.c_str());
  EXPECT_EQ(0, failedTrials) << firstFailure;
}

TEST(DovrecalKillTest, AKilledTossLosesNothingAndStoresNothingTwice) {
  runKillTrials({"TOSS", {}, 0, {{"TOSS"}}, true, false}, killTrials(4));
}

TEST(DovrecalKillTest, AKilledScanSendsEachMessageOnceAndWhole) {
  // The rerun of SCAN, then a TOSS: nothing exported comes back in.
  runKillTrials({"SCAN", {{"TOSS"}}, 0, {{"SCAN"}, {"TOSS"}}, true, true}, killTrials(4));
}

TEST(DovrecalKillTest, AKilledScanBeforeTheTossStrandsNoInboundAndTossesNoExport) {
  // SCAN by hand while every inbound message still waits: the rerun of
  // SCAN, then the TOSS stores each inbound message once and none of the
  // exports.
  runKillTrials({"SCAN", {}, 0, {{"SCAN"}, {"TOSS"}}, true, true}, killTrials(4));
}

TEST(DovrecalKillTest, AKilledPurgeLeavesTheNextMailToBeTossed) {
  // The night's TOSS and SCAN went through; PURGE is killed, the mailer
  // brings the next night's mail, and the next ALL must toss it.
  runKillTrials({"PURGE", {{"TOSS", "SCAN"}}, 40, {{"ALL"}}, true, true}, killTrials(4));
}

TEST(DovrecalKillTest, AKilledAllNightIsMadeGoodByTheNext) {
  runKillTrials({"ALL", {}, 0, {{"ALL"}}, true, true}, killTrials(4));
}

// Kills at points watched from outside, each a moment that the spread
// instants reach only by chance: the first message tossed into a base, the
// first exported file made, the first file purged.
struct WatchedKill {
  const char* point;
  std::vector<std::vector<std::string>> before;
  const char* killed;
  std::function<bool(const MailNight&)> ready;
  int deliveredAfter;
  std::vector<std::vector<std::string>> reruns;
  bool allTossed, allSent;
};

int64_t sizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

TEST(DovrecalKillTest, AKillAtAWatchedPointLosesAndRepeatsNothing) {
  // Inbound 2.MSG to 601.MSG in each area, so SCAN's first export is 602.MSG.
  auto firstExport = [](const MailNight& night) {
    return fileExists(night.site().holdingFile("AREA1", "602.MSG"));
  };
  const WatchedKill cases[] = {
      {"TOSS, the first message in AREA1's base",
       {},
       "TOSS",
       [](const MailNight& night) {
         return sizeOf(night.site().file("MSGS/AREA1.MIX")) > 300 * 26;
       },
       0,
       {{"TOSS"}},
       true,
       false},
      {"SCAN, the first exported file made",
       {{"TOSS"}},
       "SCAN",
       firstExport,
       0,
       {{"SCAN"}, {"TOSS"}},
       true,
       true},
      {"ALL, the first exported file made", {}, "ALL", firstExport, 0, {{"ALL"}}, true, true},
      {"PURGE, the first file deleted",
       {{"TOSS", "SCAN"}},
       "PURGE",
       [](const MailNight& night) {
         return !fileExists(night.site().holdingFile("AREA1", "2.MSG"));
       },
       40,
       {{"ALL"}},
       true,
       true},
  };
  for (const WatchedKill& c : cases) {
    MailNight night(MailNightShape{});
    for (const auto& args : c.before) ASSERT_EQ(0, night.site().run(args).exitCode);
    KillOutcome outcome =
        runAndKillWhen(night.binaryRun({c.killed}), [&] { return c.ready(night); });
    EXPECT_TRUE(outcome.killed) << c.point << ": the run ended before the point";
    if (c.deliveredAfter) night.deliver(c.deliveredAfter);
    for (const auto& args : c.reruns) EXPECT_EQ(0, night.site().run(args).exitCode) << c.point;
    MailViolations v = night.check(c.allTossed, c.allSent);
    EXPECT_TRUE(v.holds()) << c.point << ":\n" << v.summary();
  }
}

}  // namespace
