// DOVRECAL over damaged files: every data file it reads cut short at a dense
// set of lengths, scrambled with seeded random bytes, and given the values a
// broken BBS or a broken tosser leaves behind (PString lengths of 255, text
// and header positions far past the end, a *.MSG without its final zero,
// marks at the ends of the integer range). Whatever the damage, a run ends
// with 0 or 1, prints its banner, raises no sanitizer report and leaves the
// files it only reads (and every byte of BOARDS.DAT but the next serials)
// as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/damage.h"
#include "testsupport/dovrecal_home.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const DosDateTime POSTED = dosDateTime(1996, 2, 5, 13, 45, 30, 50);

// The files of the small board below, relative to the BBS home.
const std::string STATUS = "STATUS.DAT";
const std::string NETWORK = "DATA/FIDONET.DAT";
const std::string BOARDS = "DATA/BOARDS.DAT";
const std::string INBOUND = "MAIL/ECHO/2.MSG";
const std::string BRD = "MSGS/ECHO.BRD";
const std::string MIX = "MSGS/ECHO.MIX";
const std::string MARK = "MAIL/ECHO/HI-WATER.MRK";

// A board with an EchoMail and a group mail area, each with inbound
// messages above its mark and a base holding a sent and an unsent message.
struct Board {
  DovrecalHome site;

  Board() {
    std::vector<AreaFixture> areas;
    for (const auto& [name, type] : {std::pair{"ECHO", 1}, std::pair{"GROUP", 2}}) {
      AreaFixture area;
      area.fileName = name;
      area.holdingPath = site.holding(name);
      area.areaType = static_cast<int16_t>(type);
      area.nextSerial = 3;
      areas.push_back(area);
      for (int n = 1; n <= 3; ++n) {
        FidoFixture message;
        message.subject = "Message " + std::to_string(n);
        message.body = "Line one of " + std::to_string(n) + "\r> quoted\rSEEN-BY: 1/2\r";
        site.writeMessage(name, n, message);
      }
      writeFileBytes(site.holdingFile(name, "HI-WATER.MRK"), Bytes{1, 0});
      Bytes brd, mix;
      for (uint8_t status : {uint8_t{0x81}, uint8_t{0x01}}) {
        Bytes text = lineRecordBytes("A local line.") + colouredLineRecordBytes(3, "> a quote");
        BaseMessageFixture header;
        header.textOffset = static_cast<uint32_t>(brd.size() + 333);
        header.textLength = static_cast<uint32_t>(text.size());
        mix += indexRecordBytes(static_cast<uint32_t>(brd.size()), 1, POSTED, status);
        brd += baseHeaderBytes(header) + text;
      }
      writeFileBytes(site.file(std::string("MSGS/") + name + ".BRD"), brd);
      writeFileBytes(site.file(std::string("MSGS/") + name + ".MIX"), mix);
    }
    site.writeBoards(areas);
  }

  Bytes read(const std::string& relative) const {
    std::string path = site.file(relative);
    return fileExists(path) ? readFileBytes(path) : Bytes();
  }
  void write(const std::string& relative, const Bytes& bytes) const {
    writeFileBytes(site.file(relative), bytes);
  }

  BinaryResult run(const std::vector<std::string>& args) const {
    BinaryRun binary;
    binary.program = "dovrecal";
    binary.args = args;
    binary.directory = site.file("");
    binary.env = {{"TALVENOR_DRIVES", "C=" + site.scratch().path()}, {"TZ", "EST5EDT"}};
    binary.timeoutSeconds = 20;
    return runBinary(binary);
  }
};

// The undamaged board, so that the damage below is measured against a run
// that tosses and scans in both areas.
TEST(DovrecalDamagedInput, TheUndamagedBoardTossesAndScansBothAreas) {
  Board board;
  BinaryResult result = board.run({"ALL", "-V2"});
  ASSERT_EQ(0, result.exitCode) << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("Area: ECHO      Type: EchoMail   Inbound: 2 of 2 messages"));
  EXPECT_THAT(result.out, HasSubstr("Area: GROUP     Type: XMail      Inbound: 2 of 3 messages"));
  EXPECT_THAT(result.out, HasSubstr("Outbound: 1 of 4 messages"));
}

// BOARDS.DAT as it must be after a run: the bytes before, with the next
// serials of the whole records as the run left them.
Bytes boardsWithSerialsOf(Bytes before, const Bytes& after) {
  if (after.size() != before.size()) return before;
  for (size_t record = 0; (record + 1) * 256 <= before.size(); ++record)
    for (size_t i = 50; i < 54; ++i) before[record * 256 + i] = after[record * 256 + i];
  return before;
}

struct DamagedFile {
  const char* name;
  std::string relative;
  size_t fieldSpan;  // where the fields worth scrambling are
};

void PrintTo(const DamagedFile& file, std::ostream* os) {
  *os << file.name;
}

// Runs ALL on a fresh board whose file is replaced by damaged, and checks
// what must hold whatever the damage.
void expectSoundRun(const DamagedFile& file, const Bytes& damaged, const std::string& what,
                    const std::vector<std::string>& args = {"ALL", "-V2"}) {
  SCOPED_TRACE(std::string(file.name) + " " + what);
  Board board;
  board.write(file.relative, damaged);
  Bytes status = board.read(STATUS), network = board.read(NETWORK), boards = board.read(BOARDS);
  Bytes echoBrd = board.read(BRD), groupBrd = board.read("MSGS/GROUP.BRD");

  BinaryResult result = board.run(args);
  ASSERT_NE(128 + SIGALRM, result.exitCode) << "hung\n" << result.out;
  EXPECT_THAT(result.err, Not(HasSubstr("Sanitizer")));
  EXPECT_THAT(result.err, Not(HasSubstr("runtime error:")));
  // 0, a fatal error (1), or a run that went on past faults (2), each said.
  EXPECT_TRUE(result.exitCode >= 0 && result.exitCode <= 2) << "exit " << result.exitCode << "\n"
                                                            << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("DOVRECAL v2.01"));
  if (result.exitCode == 1) {
    EXPECT_THAT(result.out, HasSubstr("Error")) << result.err;
  }
  if (result.exitCode == 2) {
    EXPECT_THAT(result.err, HasSubstr("dovrecal: Completed with ")) << result.out;
  }

  EXPECT_EQ(status, board.read(STATUS));
  EXPECT_EQ(network, board.read(NETWORK));
  Bytes boardsAfter = board.read(BOARDS);
  EXPECT_EQ(boardsWithSerialsOf(boards, boardsAfter), boardsAfter);
  // A base only grows: what the BBS wrote stays.
  EXPECT_EQ(echoBrd, board.read(BRD).substr(0, echoBrd.size()));
  EXPECT_EQ(groupBrd, board.read("MSGS/GROUP.BRD").substr(0, groupBrd.size()));
}

class DamagedMailFile : public ::testing::TestWithParam<DamagedFile> {
 protected:
  Bytes valid() const { return Board().read(GetParam().relative); }
};

TEST_P(DamagedMailFile, EveryTruncationRunsToAnOrderlyEnd) {
  Bytes bytes = valid();
  ASSERT_FALSE(bytes.empty());
  for (size_t length : truncationLengths(bytes.size()))
    expectSoundRun(GetParam(), bytes.substr(0, length), "cut to " + std::to_string(length));
}

TEST_P(DamagedMailFile, RandomBytesRunToAnOrderlyEnd) {
  Bytes bytes = valid();
  int seed = 0;
  for (const Bytes& copy : corruptions(bytes, GetParam().fieldSpan, 40))
    expectSoundRun(GetParam(), copy, "seed " + std::to_string(++seed));
}

TEST_P(DamagedMailFile, ARunOfOneByteValueRunsToAnOrderlyEnd) {
  size_t size = valid().size();
  for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, uint8_t{0x01}})
    expectSoundRun(GetParam(), Bytes(size, value), "all " + std::to_string(value));
}

INSTANTIATE_TEST_SUITE_P(
    Dovrecal, DamagedMailFile,
    ::testing::Values(DamagedFile{"StatusDat", STATUS, 400}, DamagedFile{"FidonetDat", NETWORK, 64},
                      DamagedFile{"BoardsDat", BOARDS, 512},
                      DamagedFile{"InboundMsg", INBOUND, 260}, DamagedFile{"Brd", BRD, 800},
                      DamagedFile{"Mix", MIX, 52}, DamagedFile{"HiWaterMrk", MARK, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields set to the values of a damaged file, one case a row.
struct FieldDamage {
  const char* name;
  std::string relative;
  size_t offset;
  Bytes value;
};

void PrintTo(const FieldDamage& damage, std::ostream* os) {
  *os << damage.name;
}

class DamagedMailField : public ::testing::TestWithParam<FieldDamage> {};

TEST_P(DamagedMailField, RunsToAnOrderlyEnd) {
  const FieldDamage& damage = GetParam();
  Bytes bytes = Board().read(damage.relative);
  if (bytes.size() < damage.offset + damage.value.size())
    bytes.resize(damage.offset + damage.value.size(), 0);
  std::copy(damage.value.begin(), damage.value.end(), bytes.begin() + damage.offset);
  DamagedFile file{damage.name, damage.relative, 0};
  expectSoundRun(file, bytes, "");
  expectSoundRun(file, bytes, "TOSS", {"TOSS"});
  expectSoundRun(file, bytes, "SCAN", {"SCAN"});
}

// The second message of a base: after the first header and its two lines
// of 15 bytes each.
constexpr size_t SECOND = 333 + 30;
const Bytes FF = {0xFF};
const Bytes HUGE32 = {0xFF, 0xFF, 0xFF, 0x7F};
const Bytes ALL_ONES = {0xFF, 0xFF, 0xFF, 0xFF};
const Bytes PAST_END = {0x00, 0x10, 0x00, 0x00};  // 4096, past the end of a small base
const Bytes HIGH_NAME = {7, 0xE9, 0xC3, 0x80, 0xFF, 0xA0, 0x8F, 0x9A};

INSTANTIATE_TEST_SUITE_P(
    Dovrecal, DamagedMailField,
    ::testing::Values(
        FieldDamage{"StatusDataPathLength255", STATUS, 0, FF},
        FieldDamage{"StatusMsgsPathLength255", STATUS, 320, FF},
        FieldDamage{"NetworkOriginLength255", NETWORK, 8, FF},
        FieldDamage{"NetworkZoneNegative", NETWORK, 0, {0x00, 0x80}},
        FieldDamage{"AreaTitleLength255", BOARDS, 0, FF},
        FieldDamage{"AreaFileNameLength255", BOARDS, 41, FF},
        FieldDamage{"AreaFileNameHighBytes", BOARDS, 41, HIGH_NAME},
        FieldDamage{"AreaHoldingPathLength255", BOARDS, 54, FF},
        FieldDamage{"AreaHoldingPathHighBytes", BOARDS, 54, HIGH_NAME},
        FieldDamage{"AreaOriginLength255", BOARDS, 190, FF},
        FieldDamage{"AreaTypeHuge", BOARDS, 188, {0xFF, 0x7F}},
        FieldDamage{"AreaTypeNegative", BOARDS, 188, {0x00, 0x80}},
        FieldDamage{"AreaSerialAtTheEnd", BOARDS, 50, ALL_ONES},
        FieldDamage{"SecondAreaFileNameLength255", BOARDS, 256 + 41, FF},
        FieldDamage{"HeaderTextOffsetHuge", BRD, SECOND + 4, HUGE32},
        FieldDamage{"HeaderTextOffsetAllOnes", BRD, SECOND + 4, ALL_ONES},
        FieldDamage{"HeaderTextOffsetPastTheEnd", BRD, SECOND + 4, PAST_END},
        FieldDamage{"HeaderTextLengthHuge", BRD, SECOND + 8, HUGE32},
        FieldDamage{"HeaderTextLengthAllOnes", BRD, SECOND + 8, ALL_ONES},
        FieldDamage{"HeaderTextLengthPastTheEnd", BRD, SECOND + 8, PAST_END},
        FieldDamage{"HeaderNamesLength255", BRD, SECOND + 15, FF},
        FieldDamage{"HeaderToLength255", BRD, SECOND + 135, FF},
        FieldDamage{"HeaderSubjectLength255", BRD, SECOND + 252, FF},
        FieldDamage{"HeaderDateLength255", BRD, SECOND + 313, FF},
        FieldDamage{"LineLength255", BRD, SECOND + 333 + 1, FF},
        FieldDamage{"IndexHeaderOffsetHuge", MIX, 26 + 2, HUGE32},
        FieldDamage{"IndexHeaderOffsetPastTheEnd", MIX, 26 + 2, PAST_END},
        FieldDamage{"IndexHeaderOffsetInsideText", MIX, 26 + 2, {0x00, 0x02, 0x00, 0x00}},
        FieldDamage{"IndexPostedAtAllOnes", MIX, 26 + 14, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9}},
        FieldDamage{"MarkHighest", MARK, 0, {0xFF, 0x7F}},
        FieldDamage{"MarkLowest", MARK, 0, {0x00, 0x80}},
        FieldDamage{"MarkMinusOne", MARK, 0, {0xFF, 0xFF}},
        FieldDamage{"MarkLongerFile", MARK, 0, {0x01, 0x00, 0x05, 0x00, 0x07}},
        FieldDamage{"InboundSenderHighBytes", INBOUND, 0, HIGH_NAME},
        FieldDamage{"InboundDateUnterminated", INBOUND, 144, Bytes(20, 'Z')}),
    [](const auto& info) { return std::string(info.param.name); });

// The header of a *.MSG without any terminating zero in its texts and body.
TEST(DovrecalDamagedInput, AMessageWithoutAnyZeroByteIsTossedWithinItsFile) {
  Board board;
  Bytes message(190, 'A');
  message += bytesOf(std::string(20000, 'x') + "\r" + std::string(300, 'y'));
  DamagedFile file{"Unterminated", INBOUND, 0};
  expectSoundRun(file, message, "", {"TOSS"});
  expectSoundRun(file, message, "ALL", {"ALL"});
}

TEST(DovrecalDamagedInput, AHoldingPathThatIsAFileIsReportedAndTheRunGoesOn) {
  Board board;
  std::string echoDir = board.site.file("MAIL/ECHO");
  std::filesystem::remove_all(echoDir);
  writeFileBytes(echoDir, bytesOf("not a directory"));
  Bytes boards = board.read(BOARDS);
  size_t groupIndex = board.read("MSGS/GROUP.MIX").size();
  BinaryResult result = board.run({"ALL", "-V2"});
  ASSERT_NE(128 + SIGALRM, result.exitCode);
  EXPECT_THAT(result.err, Not(HasSubstr("Sanitizer")));
  EXPECT_THAT(result.err, Not(HasSubstr("runtime error:")));
  // Said in each function that lists it, with its DOS and host paths, and
  // the run ends as one that met faults.
  EXPECT_EQ(2, result.exitCode) << result.out << result.err;
  const std::string shown = "Holding directory C:\\BBS\\MAIL\\ECHO\\ is not a directory";
  EXPECT_THAT(result.out, HasSubstr(shown));
  EXPECT_THAT(board.site.log(), HasSubstr(shown + " (on the host " + echoDir + ")"));
  EXPECT_THAT(result.err, HasSubstr("dovrecal: " + shown + " (on the host " + echoDir +
                                    "): error 3: find first " + echoDir + ": Not a directory\n"));
  EXPECT_EQ(bytesOf("not a directory"), readFileBytes(echoDir));
  Bytes after = board.read(BOARDS);
  EXPECT_EQ(boardsWithSerialsOf(boards, after), after);
  // The group area beside it is tossed as ever.
  EXPECT_THAT(result.out, HasSubstr("GROUP"));
  EXPECT_LT(groupIndex, board.read("MSGS/GROUP.MIX").size());
}

// A FIFO named like the next message (a mailer's pipe left behind, say) is
// no message: the run neither waits on it nor stops, and tosses the rest.
TEST(DovrecalDamagedInput, AFifoNamedLikeAMessageIsPassedOverWithoutAWait) {
  Board board;
  ASSERT_EQ(0, mkfifo(board.site.holdingFile("ECHO", "4.MSG").c_str(), 0644));
  BinaryResult result = board.run({"TOSS"});
  ASSERT_NE(128 + SIGALRM, result.exitCode) << "the run waited on the FIFO";
  EXPECT_EQ(0, result.exitCode) << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("2 of 2 messages"));
  EXPECT_EQ(3, board.site.mark("ECHO"));
}

}  // namespace
