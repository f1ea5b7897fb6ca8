// talvenor-base post through a power cut: the built program's post
// recorded below its scratch BBS home (testsupport/power_cut.h), and at
// every operation boundary each disk state a power cut may leave under
// POSIX (testsupport/power_cut_states.h). On each, the next dovrecal SCAN
// runs (it finishes or takes back the journal's step first) and then:
// the bases are sound (talvenor-base check exits 0, which also holds
// BOARDS.DAT's next serial ahead of every stored serial), the posted
// message is stored at most once and sent exactly as often as it is
// stored, the next serial has moved past it, and on a state that the
// ended post may leave (it said "Posted", so a script will not post
// again) the message is there.
//
// Posted into an area with a base, into a new one (no base, no mark
// yet), after a night (DOVRECAL.JNL already there), and with another post
// to the area coming before the SCAN (it must finish or take back the cut
// one's step, and be stored and sent once itself). TALVENOR_POWER_CUT_FULL=1 takes every state;
// without it a sample of them and every state of the ended post (CI). TALVENOR_TEST_BIN_DIR runs
// another build's programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/base_fixture.h"
#include "testsupport/power_cut.h"
#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"
#include "testsupport/stored_messages.h"

namespace fs = std::filesystem;

namespace {

const std::string SUBJECT = "Weekly notice", AGAIN = "Second notice";
constexpr uint32_t GENERAL_SERIAL = 5, NEWS_SERIAL = 0;

// GENERAL (record 0): an EchoMail area at serial 5 whose base holds one
// received message, its mark 1. NEWS (record 1): an EchoMail area with
// its holding directory and nothing else yet.
void writeCutSite(DovrecalHome& home) {
  AreaFixture general = areaHeldIn("GENERAL", home.holding("GENERAL"), 1);
  general.nextSerial = GENERAL_SERIAL;
  AreaFixture news = areaHeldIn("NEWS", home.holding("NEWS"), 1);
  news.title = "Board News";
  news.nextSerial = NEWS_SERIAL;
  home.writeBoards({general, news});
  FixtureMessage received;
  received.header.receivedDateText = "04 Feb 96  22:10:00";
  received.text = lineRecordBytes("Hello world");
  received.serial = 4;
  writeFixtureBase(home, "GENERAL", buildFixtureBase({received}));
  writeFileBytes(home.holdingFile("GENERAL", "HI-WATER.MRK"), {1, 0});
}

BinaryRun postRun(const DovrecalHome& home, const std::string& area,
                  const std::string& subject = SUBJECT) {
  BinaryRun run;
  run.program = "talvenor-base";
  run.args = {"post", area, "--from", "Sysop", "--subject", subject};
  run.directory = home.file("");
  run.stdinText = "Notice text\n";
  run.env = {{"TALVENOR_DRIVES", "C=" + home.scratch().path()}};
  return run;
}

struct PostCut {
  const char* area;
  int record;
  uint32_t serialBefore;
  bool withBase;
  bool afterANight = false;  // a dovrecal SCAN ran first: DOVRECAL.JNL is there
  // The next thing on the cut disk is another post to the area (it finds
  // the step of the cut one first), then the SCAN.
  bool postedAgain = false;
};

void PrintTo(const PostCut& c, std::ostream* out) {
  *out << "a post to " << c.area << (c.withBase ? "" : " (no base yet)")
       << (c.afterANight ? " after a night" : "") << (c.postedAgain ? ", posted again" : "");
}

// The *.MSG in the area's holding directory that carry the subject.
int sentCopies(const DovrecalHome& home, const std::string& area, const std::string& subject) {
  int copies = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(home.file("MAIL/" + area), ignored)) {
    if (entry.path().extension() != ".MSG") continue;
    std::string text = textOf(readFileBytes(entry.path().string()));
    copies += text.find(subject) != std::string::npos;
  }
  return copies;
}

// What does not hold on a home after the next SCAN; ended: the state is
// one the post may leave once it said the message was posted.
std::vector<std::string> brokenAfterScan(const DovrecalHome& home, const PostCut& c, bool ended,
                                         std::string& detail) {
  std::vector<std::string> broken;
  auto fail = [&](const std::string& name, const std::string& what) {
    broken.push_back(name);
    detail += "    " + name + ": " + what + "\n";
  };
  if (c.postedAgain) {
    BinaryResult again = runBinary(postRun(home, c.area, AGAIN));
    if (again.exitCode != 0)
      fail("next post failed", "exit " + std::to_string(again.exitCode) + ": " +
                                   again.err.substr(0, again.err.find('\n')));
  }
  BinaryResult scan = home.run({"SCAN"});
  if (scan.exitCode != 0)
    fail("next SCAN failed",
         "exit " + std::to_string(scan.exitCode) + ": " + scan.err.substr(0, scan.err.find('\n')));
  BinaryResult check = runBaseBinary(home, {"check"});
  if (check.exitCode != 0) fail("base not sound", check.out.substr(0, 400));
  StoredBase general = readStoredBase(home.base("GENERAL", "BRD"), home.base("GENERAL", "MIX"));
  if (general.messages.empty() || general.messages[0].lines.size() != 1 ||
      general.messages[0].lines[0] != "Hello world")
    fail("received message gone", general.problem);
  StoredBase posted = readStoredBase(home.base(c.area, "BRD"), home.base(c.area, "MIX"));
  int stored = 0, storedAgain = 0;
  for (const StoredMessage& m : posted.messages) {
    stored += m.subject == SUBJECT;
    storedAgain += m.subject == AGAIN;
  }
  if (stored > 1) fail("stored twice", std::to_string(stored) + " copies");
  if (ended && stored == 0) fail("lost after it was posted", "not in " + std::string(c.area));
  if (c.postedAgain && (storedAgain != 1 || sentCopies(home, c.area, AGAIN) != 1))
    fail("next post not stored and sent once", "stored " + std::to_string(storedAgain) + ", sent " +
                                                   std::to_string(sentCopies(home, c.area, AGAIN)));
  int sent = sentCopies(home, c.area, SUBJECT);
  if (sent > 1) fail("sent twice", std::to_string(sent) + " copies");
  if (sent != stored)
    fail("sent and stored differ",
         "stored " + std::to_string(stored) + ", sent " + std::to_string(sent));
  uint32_t next = home.nextSerial(c.record);
  if (next < c.serialBefore + static_cast<uint32_t>(stored + storedAgain))
    fail("serial reused", "next serial " + std::to_string(next) + " with the post stored");
  return broken;
}

PowerCutTally cutPost(const PostCut& c, const PowerCutModel& model, size_t sample,
                      const std::function<bool(const PowerCutState&)>& taken = {}) {
  DovrecalHome recorded;
  writeCutSite(recorded);
  if (c.afterANight && recorded.run({"SCAN"}).exitCode != 0)
    throw std::runtime_error("the night before the post failed");
  PowerCutRecording recording =
      recordPowerCuts(recorded.scratch().path(), postRun(recorded, c.area), model);
  if (recording.run.result.exitCode != 0)
    throw std::runtime_error("the recorded post failed: " + recording.run.result.err);
  if (recording.run.ops.empty()) throw std::runtime_error("the post recorded nothing");
  size_t end = finalBoundary(recording.run.ops);
  if (const char* file = std::getenv("TALVENOR_POWER_CUT_REPORT")) {
    if (FILE* out = std::fopen(file, "a")) {
      std::fprintf(out, "The operations of a post to %s:\n%s", c.area,
                   describeRun(recording.before, recording.run.ops).c_str());
      std::fclose(out);
    }
  }
  std::vector<size_t> indices = sampledStates(recording.states.size(), sample, powerCutSeed());
  std::set<size_t> chosen(indices.begin(), indices.end());
  // What the ended post promises is the point of the case: every state it
  // may leave is taken, in the short form too.
  for (size_t i = 0; i < recording.states.size(); ++i)
    if (recording.states[i].lastBoundary == end) chosen.insert(i);
  PowerCutTally tally;
  for (size_t index : chosen) {
    const PowerCutState& state = recording.states[index];
    if (taken && !taken(state)) continue;
    DovrecalHome home;
    writeDiskImage(state.disk, realPathOf(home.scratch().path()));
    std::string detail;
    std::vector<std::string> broken = brokenAfterScan(home, c, state.lastBoundary == end, detail);
    tally.add(state, broken, detail);
  }
  return tally;
}

class BasePostCutTest : public testing::TestWithParam<PostCut> {};

TEST_P(BasePostCutTest, TheNextScanFindsThePostOnceOrNeverAndOnceWhenItWasPosted) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  PowerCutTally tally = cutPost(GetParam(), {}, powerCutSample(24));
  std::ostringstream title;
  PrintTo(GetParam(), &title);
  title << ", cut";
  std::printf("%s", tally.report(title.str(), 0).c_str());
  EXPECT_EQ(0, tally.failed()) << tally.report(title.str(), 4);
}

INSTANTIATE_TEST_SUITE_P(EachArea, BasePostCutTest,
                         testing::Values(PostCut{"GENERAL", 0, GENERAL_SERIAL, true},
                                         PostCut{"NEWS", 1, NEWS_SERIAL, false},
                                         PostCut{"GENERAL", 0, GENERAL_SERIAL, true, true},
                                         PostCut{"GENERAL", 0, GENERAL_SERIAL, true, false, true},
                                         PostCut{"NEWS", 1, NEWS_SERIAL, false, false, true}),
                         [](const testing::TestParamInfo<PostCut>& info) {
                           return std::string(info.param.withBase ? "WithABase" : "WithNoBaseYet") +
                                  (info.param.afterANight ? "AfterANight" : "") +
                                  (info.param.postedAgain ? "PostedAgain" : "");
                         });

// The harness's own check: with every fsync treated as never made, the
// ended post may leave the disk as it was before it, and the case must
// find the message it said it posted lost (the ended post's states and
// one more).
TEST(BasePostCutSelfCheck, WithSyncsIgnoredAPostedMessageIsFoundLost) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  PowerCutModel model;
  model.fsyncIgnored = true;
  PowerCutTally tally = cutPost({"GENERAL", 0, GENERAL_SERIAL, true}, model, 1);
  std::string report = tally.report("a post, syncs ignored", 0);
  std::printf("%s", report.c_str());
  // The disk before the post is among the states the ended post may
  // leave (kept under boundary 0, where it was first made).
  EXPECT_NE(report.find("broken, lost after it was posted"), std::string::npos) << report;
}

}  // namespace
