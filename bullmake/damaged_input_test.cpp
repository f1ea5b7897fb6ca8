// BULLMAKE B over damaged files: talvenor.dat, config.DAT and every DATA
// file a bulletin reads, cut short at a dense set of lengths, scrambled with
// seeded random bytes, and given PStrings of length 255 and counters at the
// ends of their integer ranges. Whatever the damage, a run ends with 0 or
// the DOS error of what it could not read (2, 3, 5, 100), raises no
// sanitizer report, never hangs, and changes none of the files it reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"
#include "testsupport/damage.h"

using namespace bullmake_test;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// expectSoundBullmakeRun reads these seven files before and after a run, so a file left out here
// could be changed by bullmake without a test noticing.
const std::vector<std::string> INPUTS = {"talvenor.dat",     "config.DAT",     "DATA/USER.LST",
                                         "DATA/uploads.dat", "DATA/FILES.DIR", "DATA/MORE.DIR",
                                         "DATA/zlog.dat"};

// A home with a bulletin of every kind and a little data for each.
struct Home {
  // BullmakeHome holds the scratch directory; talvenor.dat is among INPUTS but is not written by
  // this constructor, so it has to come from there.
  BullmakeHome home;

  Home() {
    // Record 0 is the placeholder, and the seven bulletins after it write B1.MSG to B7.MSG in that
    // order. FL stands before TD, so in an undamaged run TD takes over the ranking FL made and
    // reads no list file itself.
    home.bulletins({placeholderBulletinBytes(),
                    bulletinRecordBytes("Top downloads", "DK", "B1.MSG", 5),
                    bulletinRecordBytes("Most calls", "MC", "B2.MSG", 5),
                    bulletinRecordBytes("Most posts", "MP", "B3.MSG", 5),
                    bulletinRecordBytes("Users", "CN", "B4.MSG", 0),
                    bulletinRecordBytes("Files", "FL", "B5.MSG", 0),
                    bulletinRecordBytes("Top files", "TD", "B6.MSG", 5),
                    bulletinRecordBytes("Yesterday", "YS", "B7.MSG", 0)});
    // The order matters to the field table below: USER1 is ALICE's record and USER2 is BOB's.
    home.users({{.name = "ALICE",
                 .uploadKb = 30,
                 .downloadKb = 5,
                 .uploadCount = 2,
                 .downloadCount = 1,
                 .callCount = 4,
                 .postCount = 2},
                {.name = "BOB", .downloadKb = 70, .downloadCount = 3, .callCount = 9},
                {.name = "CAROL", .callCount = 1, .excluded = true}});
    // The list names FILES and MORE lead to the two .DIR files written next. A second area gives
    // the table a second list name to damage, at 237 + 41.
    home.data("uploads.dat", concatenated({fileAreaRecordBytes("Files", "FILES"),
                                           fileAreaRecordBytes("More files", "MORE")}));
    // The 146 zero bytes are record 0, which the list scan skips, so A.ZIP starts at offset 146
    // and B.ZIP at 292.
    home.data("FILES.DIR", concatenated({Bytes(146, 0), dirRecordBytes("A.ZIP", "An archive", 4, 8),
                                         dirRecordBytes("B.ZIP", "Another one", 9, 200)}));
    home.data("MORE.DIR", concatenated({Bytes(146, 0), dirRecordBytes("C.ARJ", "More", 1, 1)}));
    home.data("zlog.dat",
              concatenated({dayStatsRecordBytes(DayStats{.totalCalls = 3, .uploads = 1}),
                            dayStatsRecordBytes(DayStats{.date = "09/07/93", .totalCalls = 5})}));
  }

  Bytes read(const std::string& relative) const { return readFileBytes(home.dir.file(relative)); }
  void write(const std::string& relative, const Bytes& bytes) const {
    writeFileBytes(home.dir.file(relative), bytes);
  }
};

// Each call builds a new Home, replaces one file in it and runs the program there, so no damage
// carries over to the next case. A failed ASSERT returns from this helper only, and a calling loop
// goes on with its next damage.
void expectSoundBullmakeRun(const std::string& relative, const Bytes& damaged,
                            const std::string& what) {
  // Names the file and the kind of damage in each failure message, since one test makes many
  // calls.
  SCOPED_TRACE(relative + " " + what);
  Home home;
  home.write(relative, damaged);
  std::vector<Bytes> before;
  // Taken after the damage is written, so the damaged file too must come out byte for byte as it
  // went in.
  for (const std::string& input : INPUTS) before.push_back(home.read(input));

  BinaryRun run;
  run.program = "bullmake";
  run.args = {"B"};
  run.directory = home.home.dir.path();
  run.timeoutSeconds = 20;
  BinaryResult result = runBinary(run);
  // A run that outlasts timeoutSeconds is expected to end by SIGALRM, seen here as 128 plus the
  // signal number. The checks after this one would say nothing useful about a killed run, hence
  // ASSERT.
  ASSERT_NE(128 + SIGALRM, result.exitCode) << "hung\n" << result.out;
  // The sanitizers write to standard error: AddressSanitizer names itself, and UBSan prints
  // "runtime error:" in lower case. The program's own "Runtime error " has a capital and goes to
  // standard output, so the two cannot be confused.
  EXPECT_THAT(result.err, Not(HasSubstr("Sanitizer")));
  EXPECT_THAT(result.err, Not(HasSubstr("runtime error:")));
  int code = result.exitCode;
  // In DOS terms 2 is file not found, 3 path not found, 5 access denied and 100 a read past the
  // end of a file. A crash by signal gives another code and fails here.
  EXPECT_TRUE(code == 0 || code == 2 || code == 3 || code == 5 || code == 100)
      << "exit " << code << "\n"
      << result.out << result.err;
  // The exit code and the text on the screen must tell the same story.
  if (code == 0) {
    EXPECT_THAT(result.out, HasSubstr("Finished."));
  } else {
    EXPECT_THAT(result.out, HasSubstr("Runtime error "));
  }
  for (size_t i = 0; i < INPUTS.size(); ++i)
    EXPECT_EQ(before[i], home.read(INPUTS[i])) << INPUTS[i] << " changed";
}

// The undamaged home, so that the damage below is measured against a run
// that writes every bulletin.
TEST(BullmakeDamagedInput, TheUndamagedHomeWritesEveryBulletin) {
  Home home;
  BinaryRun run;
  run.program = "bullmake";
  run.args = {"B"};
  run.directory = home.home.dir.path();
  run.timeoutSeconds = 20;
  BinaryResult result = runBinary(run);
  ASSERT_EQ(0, result.exitCode) << result.out << result.err;
  // The numbers follow the order of the bulletins in Home, so a bulletin added there needs this
  // bound raised as well.
  for (int n = 1; n <= 7; ++n) {
    std::string name = "B" + std::to_string(n) + ".MSG";
    EXPECT_TRUE(home.home.hasBulletin(name)) << name;
  }
  // Two bulletins are opened to show that data reached them and not just a frame: BOB comes from
  // USER.LST, and "Another one" from the second file of FILES.DIR.
  EXPECT_THAT(home.home.bulletinText("B4.MSG"), HasSubstr("BOB"));
  EXPECT_THAT(home.home.bulletinText("B5.MSG"), HasSubstr("Another one"));
}

struct DamagedFile {
  const char* name;
  std::string relative;
  // Handed to corruptions together with the valid bytes. Most rows give it as record size times
  // records: 166 * 8 covers the placeholder and seven bulletins of config.DAT, 146 * 3 covers
  // record 0, A.ZIP and B.ZIP.
  size_t fieldSpan;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedFile; without it a failure would show the parameter as raw bytes.
void PrintTo(const DamagedFile& file, std::ostream* os) {
  *os << file.name;
}

class DamagedBullmakeFile : public ::testing::TestWithParam<DamagedFile> {
 protected:
  // Builds a Home just to read one file from it; the bytes are returned by value and do not depend
  // on that Home afterwards.
  Bytes valid() const { return Home().read(GetParam().relative); }
};

TEST_P(DamagedBullmakeFile, EveryTruncationRunsToAnOrderlyEnd) {
  Bytes bytes = valid();
  // Each cut is taken from the whole file, so the lengths are independent of one another.
  for (size_t length : truncationLengths(bytes.size()))
    expectSoundBullmakeRun(GetParam().relative, bytes.substr(0, length),
                           "cut to " + std::to_string(length));
}

TEST_P(DamagedBullmakeFile, RandomBytesRunToAnOrderlyEnd) {
  // Only numbers the copies for the failure message, starting at "seed 1"; it is not passed to
  // corruptions.
  int seed = 0;
  for (const Bytes& copy : corruptions(valid(), GetParam().fieldSpan, 40))
    expectSoundBullmakeRun(GetParam().relative, copy, "seed " + std::to_string(++seed));
}

TEST_P(DamagedBullmakeFile, ARunOfOneByteValueRunsToAnOrderlyEnd) {
  // The file keeps its valid size, so the run gets past the length checks and has to cope with the
  // contents.
  size_t size = valid().size();
  // As a PString length these are 0, 255, 128 and 127; as a 16-bit integer they read 0, -1, -32640
  // and 32639. The label shows the value in decimal, for example "all 255".
  for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, uint8_t{0x7F}})
    expectSoundBullmakeRun(GetParam().relative, Bytes(size, value), "all " + std::to_string(value));
}

// The last argument turns name into the end of the test's name. GoogleTest does not accept dots or
// slashes there, which is why name is kept apart from relative.
INSTANTIATE_TEST_SUITE_P(Bullmake, DamagedBullmakeFile,
                         ::testing::Values(DamagedFile{"TalvenorDat", "talvenor.dat", 200},
                                           DamagedFile{"ConfigDat", "config.DAT", 166 * 8},
                                           DamagedFile{"UserLst", "DATA/USER.LST", 811 * 4},
                                           DamagedFile{"UploadsDat", "DATA/uploads.dat", 237 * 2},
                                           DamagedFile{"Dir", "DATA/FILES.DIR", 146 * 3},
                                           DamagedFile{"ZlogDat", "DATA/zlog.dat", 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields set to what a damaged file holds, one case a row.
struct FieldDamage {
  const char* name;
  std::string relative;
  // Counted from the start of the file, not of the record, so the table adds the record's own
  // offset to that of the field.
  size_t offset;
  Bytes value;
};

void PrintTo(const FieldDamage& damage, std::ostream* os) {
  *os << damage.name;
}

class DamagedBullmakeField : public ::testing::TestWithParam<FieldDamage> {};

// Overwrites one field in place and leaves the rest of the file valid, so that the run reaches the
// code that uses this field.
TEST_P(DamagedBullmakeField, RunsToAnOrderlyEnd) {
  const FieldDamage& damage = GetParam();
  Bytes bytes = Home().read(damage.relative);
  // Guards the copy below against writing past the end of bytes, should Home ever write a shorter
  // file than the table expects.
  ASSERT_LE(damage.offset + damage.value.size(), bytes.size());
  std::copy(damage.value.begin(), damage.value.end(), bytes.begin() + damage.offset);
  expectSoundBullmakeRun(damage.relative, bytes, damage.name);
}

// Put on the length byte of a PString, it claims 255 characters even where the field has room for
// far fewer.
const Bytes FF = {0xFF};
// Lowest byte first: FF 7F is 32767, 00 80 is -32768 and FF FF is -1.
const Bytes MAX16 = {0xFF, 0x7F}, MIN16 = {0x00, 0x80}, MINUS1_16 = {0xFF, 0xFF};
// The same ends for 32 bits: 2147483647 and -2147483648.
const Bytes MAX32 = {0xFF, 0xFF, 0xFF, 0x7F}, MIN32 = {0x00, 0x00, 0x00, 0x80};
const Bytes MINUS1_32 = {0xFF, 0xFF, 0xFF, 0xFF};
// User records are 811 bytes long and record 0 comes first, so ALICE is at 811 and BOB at 2 * 811
// = 1622.
constexpr size_t USER1 = 811;   // ALICE
constexpr size_t USER2 = 1622;  // BOB
constexpr size_t FILE1 = 146;   // A.ZIP

// The config.DAT rows damage record 1, the DK bulletin, whose count fills the last two bytes of
// its 166. uploads.dat and zlog.dat have no placeholder, so their offsets start at 0.
// DirSizeLowest, for one, stores -32768 blocks, which kilobytesOf turns into -4096.
INSTANTIATE_TEST_SUITE_P(
    Bullmake, DamagedBullmakeField,
    ::testing::Values(FieldDamage{"DataPathLength255", "talvenor.dat", 0, FF},
                      FieldDamage{"AnsiPathLength255", "talvenor.dat", 80, FF},
                      FieldDamage{"HeaderLength255", "config.DAT", 166 + 0, FF},
                      FieldDamage{"SortTypeLength255", "config.DAT", 166 + 81, FF},
                      FieldDamage{"FileNameLength255", "config.DAT", 166 + 85, FF},
                      FieldDamage{"CountHighest", "config.DAT", 166 + 164, MAX16},
                      FieldDamage{"CountLowest", "config.DAT", 166 + 164, MIN16},
                      FieldDamage{"UserNameLength255", "DATA/USER.LST", USER1 + 0, FF},
                      FieldDamage{"RealNameLength255", "DATA/USER.LST", USER1 + 37, FF},
                      FieldDamage{"UploadKbHighest", "DATA/USER.LST", USER1 + 661, MAX32},
                      FieldDamage{"UploadKbLowest", "DATA/USER.LST", USER1 + 661, MIN32},
                      FieldDamage{"DownloadKbLowest", "DATA/USER.LST", USER1 + 667, MIN32},
                      FieldDamage{"DownloadKbMinusOne", "DATA/USER.LST", USER1 + 667, MINUS1_32},
                      FieldDamage{"DownloadKbHighest", "DATA/USER.LST", USER2 + 667, MAX32},
                      FieldDamage{"UploadCountLowest", "DATA/USER.LST", USER1 + 673, MIN16},
                      FieldDamage{"DownloadCountLowest", "DATA/USER.LST", USER1 + 675, MIN16},
                      FieldDamage{"DownloadCountMinusOne", "DATA/USER.LST", USER1 + 675, MINUS1_16},
                      FieldDamage{"DownloadCountHighest", "DATA/USER.LST", USER2 + 675, MAX16},
                      FieldDamage{"CallCountLowest", "DATA/USER.LST", USER1 + 677, MIN16},
                      FieldDamage{"CallCountMinusOne", "DATA/USER.LST", USER1 + 677, MINUS1_16},
                      FieldDamage{"CallCountHighest", "DATA/USER.LST", USER2 + 677, MAX16},
                      FieldDamage{"PostCountLowest", "DATA/USER.LST", USER1 + 681, MIN16},
                      FieldDamage{"PostCountHighest", "DATA/USER.LST", USER2 + 681, MAX16},
                      FieldDamage{"AreaNameLength255", "DATA/uploads.dat", 0, FF},
                      FieldDamage{"ListNameLength255", "DATA/uploads.dat", 41, FF},
                      FieldDamage{"SecondListNameLength255", "DATA/uploads.dat", 237 + 41, FF},
                      FieldDamage{"FilePathLength255", "DATA/uploads.dat", 54, FF},
                      FieldDamage{"DirFileNameLength255", "DATA/FILES.DIR", FILE1 + 0, FF},
                      FieldDamage{"DirDescriptionLength255", "DATA/FILES.DIR", FILE1 + 13, FF},
                      FieldDamage{"DirDownloadsHighest", "DATA/FILES.DIR", FILE1 + 76, MAX16},
                      FieldDamage{"DirDownloadsLowest", "DATA/FILES.DIR", FILE1 + 76, MIN16},
                      FieldDamage{"DirSizeHighest", "DATA/FILES.DIR", FILE1 + 79, MAX16},
                      FieldDamage{"DirSizeLowest", "DATA/FILES.DIR", FILE1 + 79, MIN16},
                      FieldDamage{"DayDateLength255", "DATA/zlog.dat", 0, FF},
                      FieldDamage{"DayDateHighBytes",
                                  "DATA/zlog.dat",
                                  0,
                                  {8, 0xB3, 0xDB, 0x80, 0xFF, 1, 3, 0, 9}},
                      FieldDamage{"DayCallersHighest", "DATA/zlog.dat", 9, MAX16},
                      FieldDamage{"DayCallersLowest", "DATA/zlog.dat", 9, MIN16},
                      FieldDamage{"DayMinutesLowest", "DATA/zlog.dat", 19, MIN16},
                      FieldDamage{"DayCallsHighest", "DATA/zlog.dat", 21, MAX16},
                      FieldDamage{"DayCallsLowest", "DATA/zlog.dat", 21, MIN16},
                      FieldDamage{"DayUploadKbHighest", "DATA/zlog.dat", 37, MAX32},
                      FieldDamage{"DayUploadKbLowest", "DATA/zlog.dat", 37, MIN32},
                      FieldDamage{"DayDownloadKbLowest", "DATA/zlog.dat", 41, MIN32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
