// DOVRECAL.JNL: its record byte by byte, and the built dovrecal finishing
// or undoing a step that a killed run left in it, each case the files as a
// kill at that instant leaves them.
#include "mailproc/journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"

namespace {

using ::testing::HasSubstr;

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

struct Step {
  uint8_t step = 0, flags = 0;
  uint32_t recordIndex = 0;
  std::string area;
  int16_t number = 0, markBefore = 0;
  uint32_t brdSize = 0, slot = 0, serialOrSum = 0, lengthOrSize = 0, headerOffset = 0;
  Bytes oldSlot = Bytes(26, 0);
  uint32_t count = 0, lastSerial = 0;  // of a batch
  int16_t firstNumber = 0;
};

// The 128 bytes of a record, from the layout of journal.h.
Bytes journalBytes(const Step& s) {
  Bytes b(128, 0);
  b[0] = 'D', b[1] = 'V', b[2] = 'J', b[3] = '1';
  b[4] = s.step;
  b[5] = s.flags;
  put32(b, 6, s.recordIndex);
  b[10] = static_cast<uint8_t>(s.area.size());
  for (size_t i = 0; i < s.area.size(); ++i) b[11 + i] = static_cast<uint8_t>(s.area[i]);
  put16(b, 19, s.number);
  put16(b, 21, s.markBefore);
  put32(b, 23, s.brdSize);
  put32(b, 27, s.slot);
  put32(b, 31, s.serialOrSum);
  put32(b, 35, s.lengthOrSize);
  put32(b, 39, s.headerOffset);
  for (size_t i = 0; i < 26; ++i) b[43 + i] = s.oldSlot[i];
  put32(b, 69, s.count);
  put32(b, 73, s.lastSerial);
  put16(b, 77, s.firstNumber);
  uint32_t sum = 0;
  for (size_t i = 0; i < 124; ++i) sum += b[i];
  put32(b, 124, sum);
  return b;
}

TEST(JournalRecordTest, EncodesEveryFieldAtItsOffsetAndRejectsATornRecord) {
  JournalRecord r;
  r.step = JournalStep::Toss;
  r.slotWasInside = true;
  r.recordIndex = 3;
  r.areaName = "GENERAL";
  r.number = 17;
  r.markBefore = 16;
  r.brdSize = 0x01020304;
  r.slotPosition = 9;
  r.serial = 0xA0B0C0D0;
  r.textLength = 412;
  r.oldSlot.bytes.fill(0xFF);
  Step s{1, 1, 3, "GENERAL", 17, 16, 0x01020304, 9, 0xA0B0C0D0, 412, 0, Bytes(26, 0xFF)};
  Bytes expected = journalBytes(s);
  Bytes bytes(128, 0);
  encodeJournal(r, bytes.data());
  EXPECT_EQ(expected, bytes);

  JournalRecord back;
  ASSERT_TRUE(decodeJournal(bytes.data(), back));
  EXPECT_EQ(JournalStep::Toss, back.step);
  EXPECT_TRUE(back.slotWasInside);
  EXPECT_EQ("GENERAL", back.areaName);
  EXPECT_EQ(17, back.number);
  EXPECT_EQ(0x01020304u, back.brdSize);
  EXPECT_EQ(0xA0B0C0D0u, back.serial);
  for (size_t torn : {size_t{0}, size_t{21}, size_t{60}, size_t{127}}) {
    Bytes damaged = bytes;
    damaged[torn] ^= 0x10;
    EXPECT_FALSE(decodeJournal(damaged.data(), back)) << "byte " << torn;
  }
}

TEST(JournalRecordTest, ABatchStepCarriesItsCountLastSerialAndFirstNumber) {
  JournalRecord r;
  r.step = JournalStep::TossBatch;
  r.recordIndex = 1;
  r.areaName = "GROUP";
  r.number = 70;
  r.firstNumber = 7;
  r.markBefore = 6;
  r.brdSize = 4000;
  r.slotPosition = 12;
  r.serial = 0xFFFFFFF0;
  r.textLength = 0x00050403;
  r.headerOffset = 0x1234;
  r.count = 64;
  r.lastSerial = 0x30;
  Step s{4, 0, 1, "GROUP", 70, 6, 4000, 12, 0xFFFFFFF0, 0x00050403, 0x1234};
  s.count = 64;
  s.lastSerial = 0x30;
  s.firstNumber = 7;
  Bytes expected = journalBytes(s);
  Bytes bytes(128, 0);
  encodeJournal(r, bytes.data());
  EXPECT_EQ(expected, bytes);
  JournalRecord back;
  ASSERT_TRUE(decodeJournal(bytes.data(), back));
  EXPECT_EQ(JournalStep::TossBatch, back.step);
  EXPECT_EQ(64u, back.count);
  EXPECT_EQ(0x30u, back.lastSerial);
  EXPECT_EQ(7, back.firstNumber);
  EXPECT_EQ(70, back.number);
  // A step kind no build writes is no step.
  Step unknown = s;
  unknown.step = 5;
  EXPECT_FALSE(decodeJournal(journalBytes(unknown).data(), back));
}

uint32_t fnv(const Bytes& bytes) {
  uint32_t sum = 2166136261u;
  for (uint8_t byte : bytes) sum = (sum ^ byte) * 16777619u;
  return sum;
}
uint32_t crc(const Bytes& bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(JournalRecordTest, TheFlagsSayWhichContentSumAnExportCarries) {
  JournalRecord r;
  r.step = JournalStep::Export;
  r.crcSum = true;
  r.abandoned = true;
  r.fileSum = 0x11223344;
  Bytes bytes(128, 0);
  encodeJournal(r, bytes.data());
  EXPECT_EQ(journalBytes(Step{2, 0x06, 0, "", 0, 0, 0, 0, 0x11223344, 0, 0}), bytes);
  for (uint8_t flags : {uint8_t{0x00}, uint8_t{0x04}}) {
    JournalRecord back;
    Bytes b = journalBytes(Step{2, flags, 0, "GROUP", 1, 0, 0, 0, 0x11223344, 0, 0});
    ASSERT_TRUE(decodeJournal(b.data(), back));
    EXPECT_EQ(flags == 0x04, back.crcSum);
    EXPECT_FALSE(back.abandoned);
  }
}

class JournalReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AreaFixture area;
    area.fileName = "GROUP";
    area.holdingPath = site.holding("GROUP");
    area.areaType = 2;
    area.nextSerial = 5;
    site.writeBoards({area});
  }
  void inbound(int from, int to) {
    for (int n = from; n <= to; ++n) {
      FidoFixture message;
      message.subject = "Inbound " + std::to_string(n);
      message.body = "Message " + std::to_string(n) + "\r";
      site.writeMessage("GROUP", n, message);
    }
  }
  void writeJournal(const Step& s) {
    writeFileBytes(site.file("DATA/DOVRECAL.JNL"), journalBytes(s));
  }
  void writeMark(int16_t mark) {
    writeFileBytes(site.holdingFile("GROUP", "HI-WATER.MRK"),
                   Bytes{static_cast<uint8_t>(mark), static_cast<uint8_t>(mark >> 8)});
  }
  void setNextSerial(uint32_t serial) {
    Bytes boards = site.boards();
    put32(boards, 50, serial);
    site.writeBoardsBytes(boards);
  }
  uint32_t nextSerial() const {
    Bytes b = site.boards();
    return b[50] | b[51] << 8 | b[52] << 16 | static_cast<uint32_t>(b[53]) << 24;
  }
  void writeBase(const std::string& extension, const Bytes& bytes) {
    writeFileBytes(site.file("MSGS/GROUP." + extension), bytes);
  }

  DovrecalHome site;
};

// A TOSS killed after message 3 was stored whole (header, text and index
// record) but before the area's end: the mark and next serial are those
// of before the area. The next run counts message 3 as stored, or takes
// its pieces back, and never stores anything twice.
TEST_F(JournalReplayTest, AKilledTossIsFinishedOrTakenBack) {
  inbound(1, 3);
  ASSERT_EQ(0, site.run({"TOSS"}).exitCode);
  Bytes brd = site.base("GROUP", "BRD"), mix = site.base("GROUP", "MIX");
  ASSERT_EQ(3u * 26, mix.size());
  uint32_t third = mix[52 + 2] | mix[52 + 3] << 8;
  Step step{1, 0, 0, "GROUP", 3, 2, third, 2, 7, static_cast<uint32_t>(brd.size() - third - 333)};
  struct Case {
    const char* what;
    Bytes brd, mix;
    const char* inbound;  // the TOSS's count after the replay
  };
  const Case cases[] = {
      {"index record written", brd, mix, "Inbound: 0 of 3 messages"},
      {"header and text written", brd, mix.substr(0, 52), "Inbound: 1 of 3 messages"},
      {"header written", brd.substr(0, third + 333), mix.substr(0, 52), "Inbound: 1 of 3 messages"},
      {"nothing written", brd.substr(0, third), mix.substr(0, 52), "Inbound: 1 of 3 messages"},
  };
  for (const Case& c : cases) {
    writeBase("BRD", c.brd);
    writeBase("MIX", c.mix);
    writeMark(0);
    setNextSerial(5);
    writeJournal(step);
    BinaryResult result = site.run({"TOSS"});
    EXPECT_THAT(result.out, HasSubstr(c.inbound)) << c.what;
    EXPECT_EQ(brd, site.base("GROUP", "BRD")) << c.what;  // message 3 once, at its place
    EXPECT_EQ(3u * 26, site.base("GROUP", "MIX").size()) << c.what;
    EXPECT_EQ(3, site.mark("GROUP")) << c.what;
    EXPECT_EQ(8u, nextSerial()) << c.what;
    EXPECT_THAT(site.log(), HasSubstr("Journal - GROUP: the toss of #3")) << c.what;
  }

  // What the BBS appended behind our partial message stays; the partial
  // message is left unused.
  Bytes bbs(40, 'B');
  writeBase("BRD", brd + bbs);
  writeBase("MIX", mix.substr(0, 52));
  writeMark(0);
  writeJournal(step);
  ASSERT_EQ(0, site.run({"TOSS"}).exitCode);
  Bytes after = site.base("GROUP", "BRD");
  EXPECT_EQ(brd + bbs, after.substr(0, brd.size() + bbs.size()));
  Bytes m = site.base("GROUP", "MIX");
  ASSERT_EQ(3u * 26, m.size());
  EXPECT_EQ(brd.size() + bbs.size(), m[52 + 2] | m[52 + 3] << 8 | m[52 + 4] << 16);
}

// A TOSS killed while it stored messages 1 to 3 together, behind the
// batch's step: each message "Message n" is a 333-byte header and a line
// record of 2 + 9 bytes, so the batch is 3 x 344 bytes of the .BRD from 0,
// the last header at 688, slots 0 to 2, serials 5 to 7. Whatever instant
// the kill came at, the next run stores each message once, at its place.
TEST_F(JournalReplayTest, AKilledTossOfABatchIsFinishedOrTakenBackWhole) {
  inbound(1, 3);
  ASSERT_EQ(0, site.run({"TOSS"}).exitCode);
  Bytes brd = site.base("GROUP", "BRD"), mix = site.base("GROUP", "MIX");
  ASSERT_EQ(3u * 344, brd.size());
  ASSERT_EQ(3u * 26, mix.size());
  EXPECT_EQ(688, mix[52 + 2] | mix[52 + 3] << 8);
  EXPECT_EQ(7, mix[52 + 6]);
  Step step{4, 0, 0, "GROUP", 3, 0, 0, 0, 5, 3 * 344, 688};
  step.count = 3;
  step.lastSerial = 7;
  step.firstNumber = 1;
  struct Case {
    const char* what;
    Bytes brd, mix;
    const char* inbound;  // the TOSS's count after the replay
  };
  const Case cases[] = {
      {"nothing written", Bytes(), Bytes(), "Inbound: 3 of 3 messages"},
      {"the .BRD written in part", brd.substr(0, 500), Bytes(), "Inbound: 3 of 3 messages"},
      {"the .BRD written", brd, Bytes(), "Inbound: 3 of 3 messages"},
      {"the .MIX written in part", brd, mix.substr(0, 2 * 26 + 10), "Inbound: 3 of 3 messages"},
      {"the whole batch written", brd, mix, "Inbound: 0 of 3 messages"},
  };
  for (const Case& c : cases) {
    writeBase("BRD", c.brd);
    writeBase("MIX", c.mix);
    writeMark(0);
    setNextSerial(5);
    writeJournal(step);
    BinaryResult result = site.run({"TOSS"});
    EXPECT_EQ(0, result.exitCode) << c.what;
    EXPECT_THAT(result.out, HasSubstr(c.inbound)) << c.what;
    EXPECT_EQ(brd, site.base("GROUP", "BRD")) << c.what;
    EXPECT_EQ(mix, site.base("GROUP", "MIX")) << c.what;
    EXPECT_EQ(3, site.mark("GROUP")) << c.what;
    EXPECT_EQ(8u, nextSerial()) << c.what;
    EXPECT_THAT(site.log(), HasSubstr("Journal - GROUP: the toss of #1 to #3 cut short by the "
                                      "last run, finished"))
        << c.what;
  }

  // The BBS appended behind the batch's bytes before the kill: its bytes
  // stay, ours are left unused, and the messages go in behind them.
  Bytes bbs(40, 'B');
  writeBase("BRD", brd + bbs);
  writeBase("MIX", mix.substr(0, 26));
  writeMark(0);
  setNextSerial(5);
  writeJournal(step);
  ASSERT_EQ(0, site.run({"TOSS"}).exitCode);
  Bytes after = site.base("GROUP", "BRD");
  EXPECT_EQ(brd + bbs, after.substr(0, brd.size() + bbs.size()));
  Bytes m = site.base("GROUP", "MIX");
  ASSERT_EQ(3u * 26, m.size());
  for (uint32_t k = 0; k < 3; ++k) {
    uint32_t offset = 3 * 344 + 40 + k * 344;
    EXPECT_EQ(offset, m[k * 26 + 2] | m[k * 26 + 3] << 8 | m[k * 26 + 4] << 16) << k;
    EXPECT_EQ(5 + k, m[k * 26 + 6]) << k;
  }
}

// A SCAN killed around the naming of its file: a file that is ours and
// whole marks its message sent; otherwise the message is sent again.
TEST_F(JournalReplayTest, AKilledExportIsMarkedOrSentAgain) {
  Bytes text = lineRecordBytes("Local text");
  BaseMessageFixture header;
  header.subject = "Local";
  header.textOffset = 333;
  header.textLength = static_cast<uint32_t>(text.size());
  Bytes brd = baseHeaderBytes(header) + text;
  Bytes mix = indexRecordBytes(0, 1, dosDateTime(1996, 2, 5, 10, 0, 0), 0x01);
  writeBase("BRD", brd);
  writeBase("MIX", mix);
  ASSERT_EQ(0, site.run({"SCAN"}).exitCode);
  Bytes exported = readFileBytes(site.holdingFile("GROUP", "1.MSG"));
  ASSERT_GT(exported.size(), 190u);
  // As this build writes the step (the file's CRC-32), and as earlier
  // builds wrote it (its FNV-1a, no flag).
  uint32_t size = static_cast<uint32_t>(exported.size());
  const Step steps[] = {{2, 0x04, 0, "GROUP", 1, 0, 0, 0, crc(exported), size, 0},
                        {2, 0x00, 0, "GROUP", 1, 0, 0, 0, fnv(exported), size, 0}};

  struct Case {
    const char* what;
    bool named;        // 1.MSG is in the holding directory
    bool pendingFile;  // 1.MS~, the name it is written as where the host has no unnamed files
    Bytes file;        // 1.MSG's bytes when named
    const char* outbound;
  };
  Bytes other = exported;
  other[100] ^= 1;
  const Case cases[] = {
      {"named, not yet marked", true, false, exported, "Outbound: 0 of 1 messages"},
      {"not named", false, false, {}, "Outbound: 1 of 1 messages"},
      {"written as 1.MS~", false, true, {}, "Outbound: 1 of 1 messages"},
      {"a 1.MSG not ours", true, false, other, "Outbound: 1 of 1 messages"},
  };
  for (const Step& step : steps) {
    for (const Case& c : cases) {
      SCOPED_TRACE(step.flags);
      std::remove(site.holdingFile("GROUP", "1.MSG").c_str());
      std::remove(site.holdingFile("GROUP", "2.MSG").c_str());
      if (c.named) writeFileBytes(site.holdingFile("GROUP", "1.MSG"), c.file);
      if (c.pendingFile) writeFileBytes(site.holdingFile("GROUP", "1.MS~"), exported.substr(0, 50));
      writeBase("MIX", mix);
      writeMark(0);
      writeJournal(step);
      BinaryResult result = site.run({"SCAN"});
      EXPECT_THAT(result.out, HasSubstr(c.outbound)) << c.what;
      EXPECT_EQ(0x80, site.base("GROUP", "MIX")[21]) << c.what;
      EXPECT_FALSE(site.exists("MAIL/GROUP/1.MS~")) << c.what;
      // Sent once: as 1.MSG when that was ours, else as the next number.
      bool again = std::string(c.outbound) == "Outbound: 1 of 1 messages";
      EXPECT_EQ(again, site.exists("MAIL/GROUP/" + std::string(c.named ? "2.MSG" : "1.MSG")))
          << c.what;
    }
  }
}

// A PURGE killed while it deleted the last message (renamed to 4.MS~
// before the mark went back): the next run finishes it, and a file the
// mailer brought since under that number is left to be tossed.
TEST_F(JournalReplayTest, AKilledPurgeOfTheLastMessageIsFinished) {
  struct Case {
    const char* what;
    const char* file;  // in the holding directory
    int16_t mark;
    bool fileStays;
  };
  const Case cases[] = {
      {"renamed", "4.MS~", 4, false},
      {"not yet renamed", "4.MSG", 4, false},
      {"done; the mailer's new 4.MSG", "4.MSG", 0, true},
  };
  for (const Case& c : cases) {
    std::remove(site.holdingFile("GROUP", "4.MSG").c_str());
    writeFileBytes(site.holdingFile("GROUP", c.file), fidoMessageBytes(FidoFixture{}));
    writeMark(c.mark);
    writeJournal(Step{3, 0, 0, "GROUP", 4, 0});
    BinaryResult result = site.run({"RESET"});
    EXPECT_EQ(0, result.exitCode) << c.what;
    EXPECT_FALSE(site.exists("MAIL/GROUP/4.MS~")) << c.what;
    EXPECT_EQ(c.fileStays, site.exists("MAIL/GROUP/4.MSG")) << c.what;
    EXPECT_EQ(c.fileStays ? 4 : 0, site.mark("GROUP")) << c.what;  // RESET: the highest left
  }
}

}  // namespace
