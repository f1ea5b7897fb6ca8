// DOVRECAL on a disk that fills up, at every byte of a TOSS's writes: the
// messages in the .BRD, their index records, the mark and the area record,
// in an area with and without HI-WATER.MRK. Whatever byte the disk fills
// at, the next run with room again must leave every message exactly once
// (the checks of the kill harness), and the run that met the full disk
// must say so loudly. Then the files DOVRECAL may not write at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mailproc/mail_processor.h"
#include "testsupport/full_disk.h"
#include "testsupport/mail_invariants.h"

namespace {

using ::testing::HasSubstr;

MailNightShape oneArea(bool markFile) {
  MailNightShape shape;
  shape.areas = 1;
  shape.inboundPerArea = 3;
  shape.localPerArea = 2;
  shape.markFileAreas = markFile ? 0x1 : 0x0;
  shape.echoUtility = false;
  return shape;
}

FullDiskResult runMail(const MailNight& night, const std::string& function, int64_t room,
                       const std::string& pathPart) {
  FullDiskRun run;
  run.driveC = night.site().scratch().path();
  run.directory = night.site().file("");
  run.args = {function};
  run.room = room;
  run.pathPart = pathPart;
  return runOnFullDisk(runMailProcessor, run);
}

// Each inbound message "Inbound message n", "Second line" is stored as a
// 333-byte header and two line records of 2 + 17 and 2 + 11 bytes.
constexpr int64_t STORED_MESSAGE = 333 + 19 + 13;

struct Sweep {
  const char* file;  // the file that fills (part of its host path)
  int64_t bytes;     // every byte count from 0 to this one
  int64_t record;    // the size of each of its records
};
const Sweep BASE_SWEEPS[] = {
    {"AREA1.BRD", 3 * STORED_MESSAGE, STORED_MESSAGE},
    {"AREA1.MIX", 3 * 26, 26},
};
const Sweep RECORD_SWEEPS[] = {
    {"HI-WATER.MRK", 2, 2},
    {"BOARDS.DAT", 256, 256},
};
// SCAN's writes: the exported *.MSG files (some 350 bytes each), the
// status bytes of their index records, the mark.
const Sweep SCAN_SWEEPS[] = {
    {".MSG", 800, 800},
    {"AREA1.MIX", 2 * 26, 26},
    {"HI-WATER.MRK", 2, 2},
};

// The byte counts a sweep tries: every one with TALVENOR_FULL_SWEEP set
// (by hand); else, for CI, the first few, every 29th, and a few on
// each side of every record boundary.
std::vector<int64_t> sweepPoints(int64_t last, int64_t record) {
  std::vector<int64_t> points;
  bool every = std::getenv("TALVENOR_FULL_SWEEP") != nullptr;
  for (int64_t room = 0; room <= last; ++room) {
    int64_t fromBoundary = room % record;
    bool near = fromBoundary <= 2 || fromBoundary >= record - 2;
    if (every || room < 4 || room % 29 == 0 || near || room == last) points.push_back(room);
  }
  return points;
}

// At each byte count, then the mailer's next two messages and a TOSS
// with room: every message once, serials unique, nothing off an index.
// failures gets the first few byte counts that broke an invariant.
void sweepThenRerun(bool markFile, const Sweep& sweep, std::string& failures) {
  int broken = 0;
  for (int64_t room : sweepPoints(sweep.bytes, sweep.record)) {
    MailNight night(oneArea(markFile));
    runMail(night, "TOSS", room, sweep.file);
    night.deliver(2);
    FullDiskResult again = runMail(night, "TOSS", -1, "");
    MailViolations v = night.check(true, false);
    if (again.exitCode == 0 && v.holds()) continue;
    if (++broken <= 3) {
      failures += std::string(sweep.file) + " full after " + std::to_string(room) + " bytes" +
                  (markFile ? "" : " (no mark yet)") + ", then a TOSS with room (exit " +
                  std::to_string(again.exitCode) + "):\n" + v.summary();
    }
  }
  if (broken > 3)
    failures += "... " + std::to_string(broken) + " byte counts of " + sweep.file + " in all\n";
}

TEST(DovrecalFullDiskTest, AFullDiskInTheBaseLosesAndRepeatsNothing) {
  std::string failures;
  for (bool markFile : {true, false})
    for (const Sweep& sweep : BASE_SWEEPS) sweepThenRerun(markFile, sweep, failures);
  EXPECT_EQ("", failures);
}

TEST(DovrecalFullDiskTest, AFullDiskOnTheMarkOrTheAreaRecordLosesAndRepeatsNothing) {
  std::string failures;
  for (bool markFile : {true, false})
    for (const Sweep& sweep : RECORD_SWEEPS) sweepThenRerun(markFile, sweep, failures);
  EXPECT_EQ("", failures);
}

// The night's TOSS went through; SCAN meets the full disk at each byte
// count; the next night, with room, tosses and scans: each local message
// sent once and whole, none of them taken back into the base.
void scanSweepThenRerun(const Sweep& sweep, std::string& failures) {
  int broken = 0;
  for (int64_t room : sweepPoints(sweep.bytes, sweep.record)) {
    MailNight night(oneArea(true));
    runMail(night, "TOSS", -1, "");
    runMail(night, "SCAN", room, sweep.file);
    FullDiskResult toss = runMail(night, "TOSS", -1, "");
    FullDiskResult scan = runMail(night, "SCAN", -1, "");
    MailViolations v = night.check(true, true);
    if (scan.exitCode == 0 && toss.exitCode == 0 && v.holds()) continue;
    if (++broken <= 3) {
      failures += std::string(sweep.file) + " full after " + std::to_string(room) +
                  " bytes in SCAN, then a TOSS and a SCAN with room:\n" + v.summary();
    }
  }
  if (broken > 3)
    failures += "... " + std::to_string(broken) + " byte counts of " + sweep.file + " in all\n";
}

// The journal takes a 128-byte step before each message and is cleared at
// the end of the area: a disk that fills there must not lose or double a
// message either, in TOSS or in SCAN.
TEST(DovrecalFullDiskTest, AFullDiskOnTheJournalLosesAndRepeatsNothing) {
  const Sweep journal{"DOVRECAL.JNL", 4 * 128, 128};
  {
    // The disk does fill there: with no room the first step is refused.
    MailNight night(oneArea(true));
    FullDiskResult full = runMail(night, "TOSS", 0, journal.file);
    EXPECT_EQ(2, full.exitCode);
    EXPECT_THAT(full.err, HasSubstr("DOVRECAL.JNL"));
  }
  std::string failures;
  for (bool markFile : {true, false}) sweepThenRerun(markFile, journal, failures);
  scanSweepThenRerun(journal, failures);
  EXPECT_EQ("", failures);
}

TEST(DovrecalFullDiskTest, AFullDiskWhileExportingSendsEachMessageOnceAndWhole) {
  std::string failures;
  scanSweepThenRerun(SCAN_SWEEPS[0], failures);
  EXPECT_EQ("", failures);
}

TEST(DovrecalFullDiskTest, AFullDiskOnTheStatusOrTheMarkInScanSendsOnceAndTakesNothingBack) {
  std::string failures;
  scanSweepThenRerun(SCAN_SWEEPS[1], failures);
  scanSweepThenRerun(SCAN_SWEEPS[2], failures);
  EXPECT_EQ("", failures);
}

// How many lines of a run's standard error name the host path (and the
// operation, when given).
size_t linesNaming(const std::string& err, const std::string& hostPath,
                   const std::string& operation) {
  size_t count = 0, start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(start, end - start);
    if (line.find(hostPath) != std::string::npos && line.find(operation) != std::string::npos)
      ++count;
    start = end + 1;
  }
  return count;
}

// The run that met the full disk says so on the console, in the log and
// in one line on standard error naming the operation and the host path
// (other lines may sum up), and ends with a code that is not 0 (nor 1,
// the usage and fatal errors).
TEST(DovrecalFullDiskTest, AFullDiskIsReportedAndEndsWithAnErrorCode) {
  for (bool markFile : {true, false}) {
    for (const Sweep& sweep :
         {BASE_SWEEPS[0], BASE_SWEEPS[1], RECORD_SWEEPS[0], RECORD_SWEEPS[1]}) {
      MailNight night(oneArea(markFile));
      FullDiskResult result = runMail(night, "TOSS", 0, sweep.file);
      std::string name = sweep.file;
      std::string host = name == "BOARDS.DAT"     ? night.site().file("DATA/BOARDS.DAT")
                         : name == "HI-WATER.MRK" ? night.site().holdingFile("AREA1", name)
                                                  : night.site().file("MSGS/" + name);
      std::string context = name + (markFile ? "" : " (no mark yet)");
      EXPECT_NE(0, result.exitCode) << context;
      EXPECT_NE(1, result.exitCode) << context;
      EXPECT_THAT(result.transcript, HasSubstr(name)) << context;
      EXPECT_THAT(night.site().log(), HasSubstr(name)) << context;
      EXPECT_EQ(1u, linesNaming(result.err, host, "write")) << context << "\n" << result.err;
    }
  }
}

// 1.MSG, which PURGE keeps in step with the mark for the other EchoMail
// programs, on a full disk: said loudly and by name, the run ends with 2,
// the mark itself is stored, and no part of a header is left behind.
TEST(DovrecalFullDiskTest, AFullDiskOn1MsgInPurgeIsReported) {
  MailNight night(oneArea(true));
  std::string markMessage = night.site().holdingFile("AREA1", "1.MSG");
  ::unlink(markMessage.c_str());
  FullDiskResult result = runMail(night, "PURGE", 0, "/1.MSG");
  EXPECT_EQ(2, result.exitCode) << result.transcript;
  EXPECT_THAT(result.transcript, HasSubstr("1.MSG"));
  EXPECT_THAT(night.site().log(), HasSubstr("Error occurred while writing"));
  EXPECT_EQ(1u, linesNaming(result.err, markMessage, "write")) << result.err;
  EXPECT_FALSE(fileExists(markMessage));
  EXPECT_EQ(1, night.site().mark("AREA1"));
}

// A holding directory made read-only by a read-only bind mount (the
// system's own rules let root write anywhere else); skipped where mounts
// are not allowed.
class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const std::string& directory) : directory_(directory) {
    mounted_ = mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr) != 0) {
      umount(directory.c_str());
      mounted_ = false;
    }
  }
  ~ReadOnlyMount() {
    if (mounted_) umount(directory_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::string directory_;
  bool mounted_ = false;
};

struct ReadOnlyCase {
  const char* what;
  const char* hostFile;  // below the BBS home: reported by this host path
  const char* shown;     // on the console and in the log
};

// Each file DOVRECAL may not write, two nights running: reported loudly
// each night, nothing stored twice, and once it is writable again the
// next night makes all good.
TEST(DovrecalFullDiskTest, AnUnwritableMarkBaseOrHoldingDirectoryIsReportedAndRepeatsNothing) {
  const ReadOnlyCase cases[] = {
      {"mark", "MAIL/AREA1/HI-WATER.MRK", "HI-WATER.MRK"},
      {"base", "MSGS/AREA1.BRD", "AREA1.BRD"},
      {"holding directory", "MAIL/AREA1", "MAIL\\AREA1"},
  };
  for (const ReadOnlyCase& c : cases) {
    MailNight night(oneArea(true));
    std::string path = night.site().file(c.hostFile);
    std::string what = c.what;
    std::unique_ptr<ReadOnlyMount> mount;
    if (what == "holding directory") {
      mount = std::make_unique<ReadOnlyMount>(path);
      if (!mount->mounted()) GTEST_SKIP() << "no read-only bind mount here";
    } else {
      chmod(path.c_str(), 0444);
      if (what == "base") chmod(night.site().file("MSGS/AREA1.MIX").c_str(), 0444);
    }
    for (int nightRun = 0; nightRun < 2; ++nightRun) {
      size_t logged = night.site().log().size();
      BinaryResult result = night.site().run({"TOSS"});
      EXPECT_NE(0, result.exitCode) << what;
      EXPECT_NE(1, result.exitCode) << what;
      EXPECT_EQ(1u, linesNaming(result.err, path, "")) << what << "\n" << result.err;
      EXPECT_THAT(result.out, HasSubstr(c.shown)) << what;
      EXPECT_THAT(night.site().log().substr(logged), HasSubstr(c.shown)) << what;
      MailViolations v = night.check(false, false);
      EXPECT_TRUE(v.inboundTwice.empty() && v.duplicateSerial.empty()) << what << v.summary();
    }
    mount.reset();
    chmod(path.c_str(), what == "holding directory" ? 0755 : 0644);
    chmod(night.site().file("MSGS/AREA1.MIX").c_str(), 0644);
    BinaryResult again = night.site().run({"TOSS"});
    EXPECT_EQ(0, again.exitCode) << what << again.out;
    MailViolations v = night.check(true, false);
    EXPECT_TRUE(v.holds()) << what << "\n" << v.summary();
  }
}

}  // namespace
