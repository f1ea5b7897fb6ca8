// DOVRECAL through a power cut: a real night of the built dovrecal
// recorded below its scratch directory (testsupport/power_cut.h), and at
// every operation boundary each disk state a power cut may leave under
// POSIX (testsupport/power_cut_states.h); on each, the next night runs
// (dovrecal ALL, to its end) and what a tosser promises must hold: the
// kill tests' invariants (testsupport/mail_invariants.h), no empty or
// zero-filled *.MSG handed on to the mailer, no export marked sent without
// its file, no serial used twice (BOARDS.DAT's next serial never behind
// the serials stored), and a next night that ends well.
//
// The night: three areas, the third new (no base, no mark yet), inbound
// mail waiting in each, local mail to send in the first two, the mailer's
// packer as ECHO_SCAN (what it moves counts as synced: it has sent it).
// TOSS, SCAN, PURGE and ALL are each cut, and a TOSS of more than one
// batch. What makes them hold is the write-ahead order of DOVRECAL.JNL and
// its syncs (mailproc/journal.h).
//
// TALVENOR_POWER_CUT_FULL=1 takes every state (a minute or two); without
// it each function takes a sample of its states (CI).
// TALVENOR_POWER_CUT_SEED moves the sample. TALVENOR_POWER_CUT_REPORT=FILE
// appends what each cut found (and the operations of each recorded run) to
// FILE; TALVENOR_TEST_BIN_DIR=DIR runs DIR/dovrecal (a build under way) in
// place of this build's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/mail_invariants.h"
#include "testsupport/power_cut.h"
#include "testsupport/record_bytes.h"

namespace fs = std::filesystem;

namespace {

MailNightShape cutNightShape(int inboundPerArea) {
  MailNightShape shape;
  shape.areas = 3;
  shape.inboundPerArea = inboundPerArea;
  shape.localPerArea = 3;
  shape.markFileAreas = 0x1;
  shape.baseFileAreas = 0x3;
  return shape;
}

// Serials stored at or past the next serial of the area in BOARDS.DAT: the
// next message tossed would take one of them again.
std::vector<std::string> serialsAhead(const MailNight& night) {
  constexpr size_t BOARD = 256, NEXT_SERIAL = 50, INDEX = 26, INDEX_AT = 2, INDEX_SERIAL = 6;
  std::vector<std::string> found;
  Bytes boards = night.site().boards();
  for (int a = 0; a < night.shape().areas; ++a) {
    if ((a + 1) * BOARD > boards.size()) break;
    uint32_t next = readLe32(boards, a * BOARD + NEXT_SERIAL);
    Bytes mix = night.site().base(night.areaName(a), "MIX");
    for (size_t r = 0; r + INDEX <= mix.size(); r += INDEX) {
      if (readLe32(mix, r + INDEX_AT) == 0xFFFFFFFF) continue;
      uint32_t serial = readLe32(mix, r + INDEX_SERIAL);
      if (serial >= next) {
        found.push_back(night.areaName(a) + " serial " + std::to_string(serial) + ", next serial " +
                        std::to_string(next));
        break;
      }
    }
  }
  return found;
}

// Empty or zero-filled *.MSG the mailer took.
std::vector<std::string> handedOnEmpty(const MailNight& night) {
  std::vector<std::string> found;
  std::error_code ignored;
  std::string sent = night.site().file("SENT");
  if (!fs::exists(sent)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(sent, ignored)) {
    if (!entry.is_regular_file()) continue;
    Bytes bytes = readFileBytes(entry.path().string());
    if (bytes.find_first_not_of(uint8_t{0}) == Bytes::npos)
      found.push_back(entry.path().string().substr(sent.size()) + " of " +
                      std::to_string(bytes.size()) + " bytes");
  }
  return found;
}

void reportFindings(const std::string& text) {
  std::printf("%s", text.c_str());
  if (const char* file = std::getenv("TALVENOR_POWER_CUT_REPORT")) {
    if (FILE* out = std::fopen(file, "a")) {
      std::fputs(text.c_str(), out);
      std::fclose(out);
    }
  }
}

struct CutNight {
  const char* cut;  // the function the power cut stops
  std::vector<std::vector<std::string>> before;
  int deliveredAfter;  // inbound messages the mailer brings before the next night
  int inboundPerArea = 4;
  int tossBatch = 0;        // messages a batch of TOSS takes, when not the default
  const char* suffix = "";  // tells apart two cuts of the same function
  bool damaged = false;     // AREA1 holds a damaged 6.MSG, long unchanged
};

// AREA1's 6.MSG (when there) dated 1970: all zero bytes and long unchanged,
// TOSS sets it aside as 6.BAD.
void datedLongAgo(MailNight& night) {
  std::string path = night.site().holdingFile("AREA1", "6.MSG");
  timespec old[2] = {{0, 0}, {0, 0}};
  utimensat(AT_FDCWD, path.c_str(), old, 0);
}

BinaryRun withEnv(BinaryRun run, const std::vector<std::pair<std::string, std::string>>& env) {
  run.env.insert(run.env.end(), env.begin(), env.end());
  return run;
}

// The function's name for the test's listing.
void PrintTo(const CutNight& c, std::ostream* out) {
  *out << c.cut << " of " << c.inboundPerArea << " inbound a area";
  if (c.tossBatch) *out << " in batches of " << c.tossBatch;
}

PowerCutTally cutNight(const CutNight& c, const PowerCutModel& model, size_t sample,
                       const std::function<bool(const PowerCutState&)>& taken = {}) {
  MailNightShape shape = cutNightShape(c.inboundPerArea);
  std::vector<std::pair<std::string, std::string>> env;
  if (c.tossBatch) env.push_back({"TALVENOR_TOSS_BATCH", std::to_string(c.tossBatch)});
  MailNight recorded(shape);
  for (const auto& args : c.before) {
    BinaryResult result = recorded.site().run(args, env);
    if (result.exitCode != 0) throw std::runtime_error("the night before failed: " + result.out);
  }
  if (c.damaged) writeFileBytes(recorded.site().holdingFile("AREA1", "6.MSG"), Bytes(300, 0));
  if (c.damaged) datedLongAgo(recorded);
  PowerCutRecording recording = recordPowerCuts(recorded.site().scratch().path(),
                                                withEnv(recorded.binaryRun({c.cut}), env), model);
  // A damaged message is a fault of its night (exit 2), and of that one alone.
  if (recording.run.result.exitCode != (c.damaged ? 2 : 0))
    throw std::runtime_error(std::string("the recorded ") + c.cut +
                             " failed: " + recording.run.result.out);
  if (std::getenv("TALVENOR_POWER_CUT_REPORT") && !model.fsyncIgnored)
    reportFindings(std::string("The operations of ") + c.cut + ":\n" +
                   describeRun(recording.before, recording.run.ops));
  PowerCutTally tally;
  std::vector<std::string> names = invariantNames();
  for (size_t index : sampledStates(recording.states.size(), sample, powerCutSeed())) {
    const PowerCutState& state = recording.states[index];
    if (taken && !taken(state)) continue;
    MailNight night(shape);
    writeDiskImage(state.disk, realPathOf(night.site().scratch().path()));
    // The image keeps no times: the damaged file has stood unchanged since.
    if (c.damaged) datedLongAgo(night);
    if (c.deliveredAfter) night.deliver(c.deliveredAfter);
    BinaryResult next = night.site().run({"ALL"}, env);
    MailViolations v = night.check(true, true);
    std::vector<std::string> broken;
    std::string detail = v.summary();
    std::vector<size_t> counts = violationCounts(v);
    for (size_t i = 0; i < counts.size(); ++i)
      if (counts[i]) broken.push_back(names[i]);
    auto more = [&](const std::string& name, const std::vector<std::string>& list) {
      if (list.empty()) return;
      broken.push_back(name);
      detail += name + ": " + list.front() + (list.size() > 1 ? "; ..." : "") + "\n";
    };
    more("serial reused", serialsAhead(night));
    more("empty *.MSG handed on", handedOnEmpty(night));
    // A damaged message the cut kept from being set aside is set aside now.
    if (next.exitCode != 0 && !(c.damaged && next.exitCode == 2)) {
      broken.push_back("next night failed");
      detail += "next night ended with " + std::to_string(next.exitCode) + ": " +
                next.err.substr(0, next.err.find('\n')) + "\n";
    }
    std::string indented;
    for (size_t at = 0; at < detail.size();) {
      size_t end = detail.find('\n', at);
      indented += "    " + detail.substr(at, end - at) + "\n";
      at = end == std::string::npos ? detail.size() : end + 1;
    }
    tally.add(state, broken, indented);
  }
  return tally;
}

// The harness's own check: with every fsync treated as never made, the
// states at the end of a night lose the base, the mark and BOARDS.DAT
// behind what the mailer already took, and the next night must be found
// sending or storing again.
TEST(DovrecalPowerCutTest, WithSyncsIgnoredTheNextNightIsFoundWanting) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  PowerCutModel model;
  model.fsyncIgnored = true;
  PowerCutTally tally = cutNight({"ALL", {}, 0}, model, 0, [](const PowerCutState& state) {
    return state.variant == "all unsynced lost";
  });
  reportFindings(tally.report("ALL, syncs ignored", 1));
  EXPECT_GT(tally.failed(), 0) << tally.report("ALL, syncs ignored");
}

class DovrecalCutTest : public testing::TestWithParam<CutNight> {};

TEST_P(DovrecalCutTest, TheNextNightLosesAndRepeatsNothing) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  const CutNight& c = GetParam();
  PowerCutTally tally = cutNight(c, {}, powerCutSample(24));
  std::string title = std::string(c.cut) + ", cut" + (c.tossBatch ? " (more than one batch)" : "");
  std::string report = tally.report(title, 4);
  reportFindings(tally.byInvariant(title) + report.substr(report.find('\n') + 1));
  EXPECT_EQ(0, tally.failed()) << report;
}

INSTANTIATE_TEST_SUITE_P(EachFunction, DovrecalCutTest,
                         testing::Values(CutNight{"TOSS", {}, 0}, CutNight{"SCAN", {{"TOSS"}}, 0},
                                         CutNight{"PURGE", {{"TOSS"}, {"SCAN"}}, 3},
                                         CutNight{"ALL", {}, 0},
                                         // More than one batch of a toss: 70
                                         // messages an area in batches of 64.
                                         CutNight{"TOSS", {}, 0, 70, 64},
                                         // SCAN with inbound waiting above the mark
                                         // writes WAITING.MRK; the TOSS after it
                                         // takes the kept mark up and removes it.
                                         CutNight{"SCAN", {}, 0, 4, 0, "BeforeToss"},
                                         CutNight{"TOSS", {{"SCAN"}}, 0, 4, 0, "AfterScan"},
                                         // A damaged *.MSG renamed to 6.BAD.
                                         CutNight{"TOSS", {}, 0, 4, 0, "OfADamagedMessage", true}),
                         [](const testing::TestParamInfo<CutNight>& info) {
                           return std::string(info.param.cut) +
                                  (info.param.tossBatch ? "OfTwoBatches" : "") + info.param.suffix;
                         });

}  // namespace
