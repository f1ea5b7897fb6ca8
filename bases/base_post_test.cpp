// talvenor-base post end to end: the built program (or its body on a disk
// that fills up) in a scratch BBS home with the fixed clock, and what the
// next dovrecal run makes of the base. The bytes a post must leave are
// worked out from the layouts: a header as the BBS writes one (names in
// all three fields, no received date), its line records, an index record
// of status 0x01 (MIX_LIVE alone) with the clock's date, and BOARDS.DAT's
// next serial (offset 50) moved on by one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bases/base_tool.h"
#include "testsupport/base_fixture.h"
#include "testsupport/full_disk.h"
#include "testsupport/kill_harness.h"
#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"
#include "testsupport/stored_messages.h"

namespace {

const DosDateTime CLOCK = dosDateTime(1996, 2, 5, 13, 45, 30, 50);  // run_binary's fixed clock
const std::string SUBJECT = "Weekly notice";

// GENERAL, an EchoMail area at serial 5 whose base holds one received
// message; its mark 1.
void writePostSite(DovrecalHome& home) {
  AreaFixture area = areaHeldIn("GENERAL", home.holding("GENERAL"), 1);
  area.nextSerial = 5;
  home.writeBoards({area});
  FixtureMessage received;
  received.header.receivedDateText = "04 Feb 96  22:10:00";
  received.text = lineRecordBytes("Hello world");
  received.serial = 4;
  writeFixtureBase(home, "GENERAL", buildFixtureBase({received}));
  writeFileBytes(home.holdingFile("GENERAL", "HI-WATER.MRK"), {1, 0});
}

std::vector<std::string> exported(const DovrecalHome& home) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home.file("MAIL/GENERAL")))
    if (entry.path().extension() == ".MSG" && entry.path().filename() != "1.MSG")
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(BasePost, TheNextScanSendsItByteForByteAsAMessageTheBbsWrote) {
  DovrecalHome posted;
  writePostSite(posted);
  writeFileText(posted.file("notice.txt"), "First line\r\nSecond line, caf\xc3\xa9\n");
  BinaryResult post = runBaseBinary(posted, {"post", "general", "--from", "Sysop", "--to",
                                             "Arne Voss", "--subject", SUBJECT, "notice.txt"});
  ASSERT_EQ(post.exitCode, 0) << post.err;
  EXPECT_EQ(post.out,
            "Posted to GENERAL as #2 (serial 5); the next talvenor-dovrecal SCAN sends it\n");
  EXPECT_EQ(post.err, "");

  // The same message as the BBS writes it, behind the received one.
  DovrecalHome written;
  writePostSite(written);
  Bytes brd = written.base("GENERAL", "BRD");
  Bytes mix = written.base("GENERAL", "MIX");
  BaseMessageFixture header;
  header.fromName1 = header.fromName2 = header.fromName3 = "Sysop";
  header.toName1 = "Arne Voss";
  header.subject = SUBJECT;
  header.textOffset = static_cast<uint32_t>(brd.size()) + 333;
  Bytes text = lineRecordBytes("First line") + lineRecordBytes("Second line, caf\x82");
  header.textLength = static_cast<uint32_t>(text.size());
  mix += indexRecordBytes(static_cast<uint32_t>(brd.size()), 5, CLOCK, 0x01);
  brd += baseHeaderBytes(header) + text;
  EXPECT_EQ(posted.base("GENERAL", "BRD"), brd);
  EXPECT_EQ(posted.base("GENERAL", "MIX"), mix);
  EXPECT_EQ(posted.nextSerial(), 6u);
  writeFileBytes(written.file("MSGS/GENERAL.BRD"), brd);
  writeFileBytes(written.file("MSGS/GENERAL.MIX"), mix);

  BinaryResult list = runBaseBinary(posted, {"list", "GENERAL"});
  EXPECT_NE(list.out.find("    2          5  1996-02-05 13:45:30  waiting   Sysop  "),
            std::string::npos)
      << list.out;
  for (DovrecalHome* home : {&posted, &written}) {
    BinaryResult scan = home->run({"SCAN"});
    ASSERT_EQ(scan.exitCode, 0) << scan.out << scan.err;
  }
  ASSERT_TRUE(fileExists(posted.holdingFile("GENERAL", "2.MSG")));
  Bytes sent = readFileBytes(posted.holdingFile("GENERAL", "2.MSG"));
  EXPECT_EQ(sent, readFileBytes(written.holdingFile("GENERAL", "2.MSG")));
  EXPECT_EQ(textOf(sent.substr(0, 6)), std::string("Sysop\0", 6));
  EXPECT_NE(textOf(sent).find("First line\rSecond line, caf\x82\r"), std::string::npos);
  EXPECT_EQ(posted.base("GENERAL", "BRD"), written.base("GENERAL", "BRD"));
  EXPECT_EQ(posted.base("GENERAL", "MIX"), written.base("GENERAL", "MIX"));
}

TEST(BasePost, TakesTheTextFromStandardInputAndSendsItToAllByDefault) {
  DovrecalHome home;
  writePostSite(home);
  BinaryResult post = runBaseBinary(
      home, {"post", "GENERAL", "--from", "Sysop", "--subject", "Hello"}, "One line\n");
  ASSERT_EQ(post.exitCode, 0) << post.err;
  BinaryResult read = runBaseBinary(home, {"read", "GENERAL", "2"});
  EXPECT_EQ(read.out,
            "Area:    GENERAL #2\nFrom:    Sysop\nTo:      All\nSubject: Hello\n"
            "Date:    1996-02-05 13:45:30\nSerial:  5, waiting\n\nOne line\n");
}

// Holds DOVRECAL.LCK as a running dovrecal does, for the object's life.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "cannot lock " << path;
  }
  ~HeldLock() { ::close(fd_); }

 private:
  int fd_;
};

TEST(BasePost, RefusesAndChangesNothingWhereItCannotPostSafely) {
  struct Refusal {
    const char* what;
    std::function<void(DovrecalHome&)> prepare;
    std::string text;
    int exitCode;
    const char* message;
  };
  const std::vector<Refusal> refusals = {
      {"an empty text", [](DovrecalHome&) {}, "\n\n", 2, "the text is empty"},
      {"a text longer than dovrecal sends", [](DovrecalHome&) {}, std::string(300 * 61, 'x'), 2,
       "more than the 16383 dovrecal sends"},
      {"an area dovrecal passes over",
       [](DovrecalHome& h) {
         AreaFixture none = areaHeldIn("GENERAL", h.holding("GENERAL"), 0);
         h.writeBoards({none});
       },
       "text\n", 2, "is of type 0"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    DovrecalHome home;
    writePostSite(home);
    r.prepare(home);
    Bytes brd = home.base("GENERAL", "BRD"), mix = home.base("GENERAL", "MIX");
    Bytes boards = home.boards();
    BinaryResult post =
        runBaseBinary(home, {"post", "GENERAL", "--from", "Sysop", "--subject", SUBJECT}, r.text);
    EXPECT_EQ(post.exitCode, r.exitCode);
    EXPECT_NE(post.err.find(r.message), std::string::npos) << post.err;
    EXPECT_EQ(home.base("GENERAL", "BRD"), brd);
    EXPECT_EQ(home.base("GENERAL", "MIX"), mix);
    EXPECT_EQ(home.boards(), boards);
  }
}

TEST(BasePost, WaitsForARunThatHoldsTheLockAndGivesUpWithFour) {
  DovrecalHome home;
  writePostSite(home);
  Bytes brd = home.base("GENERAL", "BRD");
  HeldLock lock(home.file("DATA/DOVRECAL.LCK"));
  BinaryRun run;
  run.program = "talvenor-base";
  run.args = {"post", "GENERAL", "--from", "Sysop", "--subject", SUBJECT};
  run.directory = home.file("");
  run.stdinText = "text\n";
  run.env = {{"TALVENOR_DRIVES", "C=" + home.scratch().path()}, {"TALVENOR_LOCK_WAIT", "0"}};
  BinaryResult post = runBinary(run);
  EXPECT_EQ(post.exitCode, 4);
  EXPECT_NE(post.err.find("held C:\\BBS\\DATA\\DOVRECAL.LCK for 0 s; nothing was posted"),
            std::string::npos)
      << post.err;
  EXPECT_EQ(home.base("GENERAL", "BRD"), brd);
}

// How often the posted message may be stored: once after a post that
// said it was done, never after one that said it failed (a script tries
// again), once or never after a kill.
enum class Expected { Once, Never, OnceOrNever };

Expected expectedOf(bool killed, int exitCode) {
  if (killed) return Expected::OnceOrNever;
  return exitCode == 0 ? Expected::Once : Expected::Never;
}

// What must hold after a post that may have been cut short, once the next
// dovrecal run (a SCAN, which first finishes or undoes the journal's step)
// is over: the base sound, the posted message in it as often as expected;
// sent exactly as often as it is stored; the serial counted exactly when
// the message is stored.
std::string postInvariants(const DovrecalHome& home, Expected expected) {
  BinaryResult scan = home.run({"SCAN"});
  if (scan.exitCode != 0) return "SCAN after it: exit " + std::to_string(scan.exitCode) + "\n";
  BinaryResult check = runBaseBinary(home, {"check"});
  if (check.exitCode != 0) return "check after it: " + check.out;
  StoredBase base = readStoredBase(home.base("GENERAL", "BRD"), home.base("GENERAL", "MIX"));
  int stored = 0;
  for (const StoredMessage& m : base.messages) stored += m.subject == SUBJECT;
  if (base.messages.empty() || base.messages[0].lines != std::vector<std::string>{"Hello world"})
    return "the received message is gone\n";
  bool allowed = expected == Expected::Once    ? stored == 1
                 : expected == Expected::Never ? stored == 0
                                               : stored <= 1;
  if (!allowed) return "stored " + std::to_string(stored) + " times\n";
  size_t sent = exported(home).size();
  if (sent != static_cast<size_t>(stored)) return "sent " + std::to_string(sent) + " times\n";
  if (home.nextSerial() != 5u + static_cast<uint32_t>(stored))
    return "next serial " + std::to_string(home.nextSerial()) + "\n";
  return "";
}

// The post's body in-process, its "Posted to ..." line kept out of the
// test's own output.
FullDiskResult runQuietly(const FullDiskRun& run) {
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  FullDiskResult result = runOnFullDisk(runBaseTool, run);
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(null);
  ::close(saved);
  return result;
}

// The writes of a post, all files together: the journal's step (128), the
// header and text (333 + 13), the index record (26), the area record
// (256), the cleared step (128). A disk full in the middle of the cleared
// step leaves a slot that holds no step: the message is then stored, and
// the post must say so.
constexpr int64_t POST_WRITES = 128 + 333 + 13 + 26 + 256 + 128;

TEST(BasePost, AFullDiskAtAnyByteOfAPostLosesAndDoublesNothing) {
  bool every = std::getenv("TALVENOR_FULL_SWEEP") != nullptr;
  std::string failures;
  int tried = 0;
  for (int64_t room = 0; room <= POST_WRITES; ++room) {
    bool boundary = false;
    for (int64_t at = 0; int64_t part : {128, 333 + 13, 26, 256, 128}) {
      at += part;
      boundary = boundary || (room >= at - 2 && room <= at + 2);
    }
    if (!every && !boundary && room % 37 != 0) continue;
    ++tried;
    DovrecalHome home;
    writePostSite(home);
    writeFileText(home.file("notice.txt"), "Notice text\n");
    FullDiskRun run;
    run.driveC = home.scratch().path();
    run.directory = home.file("");
    run.args = {
        "post", "GENERAL", "--from", "Sysop", "--subject", SUBJECT, home.file("notice.txt")};
    run.room = room;
    FullDiskResult post = runQuietly(run);
    std::string broken = postInvariants(home, expectedOf(false, post.exitCode));
    if (!broken.empty() && failures.size() < 2000)
      failures += "full after " + std::to_string(room) + " bytes (post exit " +
                  std::to_string(post.exitCode) + "): " + broken;
  }
  EXPECT_EQ(failures, "") << tried << " byte counts tried";
}

TEST(BasePost, AKillAtAnyMomentOfAPostLosesAndDoublesNothing) {
  auto killablePost = [](const DovrecalHome& home) {
    BinaryRun run;
    run.program = "talvenor-base";
    run.args = {"post", "GENERAL", "--from", "Sysop", "--subject", SUBJECT};
    run.directory = home.file("");
    run.stdinText = "Notice text\n";
    run.env = {{"TALVENOR_DRIVES", "C=" + home.scratch().path()}};
    return run;
  };
  int64_t span = 0;
  {
    DovrecalHome calibration;
    writePostSite(calibration);
    span = timeRun(killablePost(calibration));
  }
  std::string failures;
  int killed = 0;
  for (int64_t delay : killDelays(killTrials(24), span, 7)) {
    DovrecalHome home;
    writePostSite(home);
    KillOutcome outcome = runAndKill(killablePost(home), delay);
    killed += outcome.killed;
    std::string broken = postInvariants(home, expectedOf(outcome.killed, outcome.exitCode));
    if (!broken.empty() && failures.size() < 2000)
      failures += (outcome.killed ? "killed after " : "ended before ") + std::to_string(delay) +
                  " us: " + broken;
  }
  EXPECT_EQ(failures, "") << killed << " posts killed";
}

}  // namespace
