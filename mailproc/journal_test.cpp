// DOVRECAL.JNL: each kind of step byte by byte against the layout of
// journal.h, and the built dovrecal finishing or undoing a step that a run
// cut short left in it, each case the files as a cut at that instant
// leaves them.
#include "mailproc/journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"
#include "testsupport/record_bytes.h"

namespace {

using ::testing::HasSubstr;

// The 128 bytes of a slot from journal.h's table: the common part, then
// the kind's fields at their offsets, the CRC-32 of bytes 0-123 last.
Bytes slotBytes(uint8_t kind, uint8_t flags, uint32_t recordIndex, const std::string& area,
                int16_t mark, const std::vector<std::pair<size_t, Bytes>>& fields) {
  Bytes b(128, 0);
  putBytes(b, 0, Bytes{'D', 'V', 'J', '2', kind, flags});
  put32(b, 6, recordIndex);
  putPStringField(b, 10, 8, area);
  put16(b, 19, static_cast<uint16_t>(mark));
  for (const auto& [offset, bytes] : fields) putBytes(b, offset, bytes);
  put32(b, 124, static_cast<uint32_t>(crc32(0, b.data(), 124)));
  return b;
}

Bytes encoded(const JournalStep& step) {
  Bytes bytes(128, 0);
  encodeStep(step, bytes.data());
  return bytes;
}

TEST(JournalRecordTest, EachKindOfStepHasItsFieldsAtTheirOffsets) {
  AppendStep append;
  append.area = {3, "GENERAL"};
  append.markBefore = 16;
  append.brdStart = 0x01020304;
  append.brdEnd = 0x01030000;
  append.mixStart = 26 * 9;
  append.mixEnd = 26 * 12;
  append.firstSlot = 7;
  append.serialBefore = 0xA0B0C0D0;
  append.firstNumber = 17;
  append.lastNumber = 19;
  append.count = 3;
  AppendStep local;
  local.area = {0, "GROUP"};
  local.local = true;
  local.brdEnd = 345;
  local.mixEnd = 26;
  local.count = 1;
  ExportStep exports{{1, "ECHO"}, 7, 0x00012345, 8};
  PurgeStep purge{{2, "XMAIL"}, 0, 31};
  struct Case {
    const char* what;
    JournalStep step;
    Bytes bytes;
  };
  const Case cases[] = {
      {"no step", JournalStep{}, slotBytes(0, 0, 0, "", 0, {})},
      {"append", append,
       slotBytes(1, 0, 3, "GENERAL", 16,
                 {{21, le32(0x01020304)},
                  {25, le32(0x01030000)},
                  {29, le32(234)},
                  {33, le32(312)},
                  {37, le32(7)},
                  {41, le32(0xA0B0C0D0)},
                  {45, le16(17)},
                  {47, le16(19)},
                  {49, le32(3)}})},
      {"local append", local,
       slotBytes(1, 1, 0, "GROUP", 0, {{25, le32(345)}, {33, le32(26)}, {49, le32(1)}})},
      {"export", exports, slotBytes(2, 0, 1, "ECHO", 7, {{21, le32(0x00012345)}, {25, le16(8)}})},
      {"purge", purge, slotBytes(3, 0, 2, "XMAIL", 0, {{21, le16(31)}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, encoded(c.step)) << c.what;
    JournalStep back;
    ASSERT_TRUE(decodeStep(c.bytes.data(), back)) << c.what;
    EXPECT_EQ(c.bytes, encoded(back)) << c.what;
    EXPECT_EQ(c.step.index(), back.index()) << c.what;
  }
}

TEST(JournalRecordTest, ASlotThatIsNotWholeHoldsNoStep) {
  Bytes whole = encoded(PurgeStep{{2, "XMAIL"}, 0, 31});
  JournalStep back;
  for (size_t torn : {size_t{0}, size_t{4}, size_t{21}, size_t{60}, size_t{127}}) {
    Bytes damaged = whole;
    damaged[torn] ^= 0x10;
    EXPECT_FALSE(decodeStep(damaged.data(), back)) << "byte " << torn;
  }
  EXPECT_FALSE(decodeStep(Bytes(128, 0).data(), back));  // zero-filled
  // A kind no build writes.
  EXPECT_FALSE(decodeStep(slotBytes(4, 0, 0, "", 0, {}).data(), back));
  // The journal of the build before (tag "DVJ1") is no step either.
  Bytes older = whole;
  older[3] = '1';
  put32(older, 124, static_cast<uint32_t>(crc32(0, older.data(), 124)));
  EXPECT_FALSE(decodeStep(older.data(), back));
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
  void writeJournal(const Bytes& slot) { writeFileBytes(site.file("DATA/DOVRECAL.JNL"), slot); }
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
  static uint32_t headerOffsetAt(const Bytes& mix, size_t slot) {
    const uint8_t* r = mix.data() + slot * 26 + 2;
    return r[0] | r[1] << 8 | r[2] << 16 | static_cast<uint32_t>(r[3]) << 24;
  }

  DovrecalHome site;
};

// A TOSS of messages 1 to 3 cut at any instant after its step reached the
// disk: each message "Message n" is a 333-byte header and a line record of
// 2 + 9 bytes, so the step claims 3 x 344 bytes of the .BRD from 0 and
// slots 0 to 2, serials from 5. Whatever of the base, the mark and
// BOARDS.DAT reached the disk, the next run takes the toss back and stores
// each message once, at its place.
TEST_F(JournalReplayTest, ATossCutAtAnyInstantIsTakenBackAndStoredOnce) {
  inbound(1, 3);
  ASSERT_EQ(0, site.run({"TOSS"}).exitCode);
  Bytes brd = site.base("GROUP", "BRD"), mix = site.base("GROUP", "MIX");
  ASSERT_EQ(3u * 344, brd.size());
  ASSERT_EQ(3u * 26, mix.size());
  Bytes step = slotBytes(1, 0, 0, "GROUP", 0,
                         {{25, le32(3 * 344)},
                          {33, le32(78)},
                          {41, le32(5)},
                          {45, le16(1)},
                          {47, le16(3)},
                          {49, le32(3)}});
  struct Case {
    const char* what;
    Bytes brd, mix;
    int16_t mark;
    uint32_t serial;
  };
  const Case cases[] = {
      {"nothing written", Bytes(), Bytes(), 0, 5},
      {"the .BRD in part", brd.substr(0, 500), Bytes(), 0, 5},
      {"the .BRD written", brd, Bytes(), 0, 5},
      {"the .MIX in part", brd, mix.substr(0, 62), 0, 5},
      {"the .MIX zero-filled", brd, Bytes(78, 0), 0, 5},
      {"the .BRD's bytes lost, the .MIX's kept", Bytes(brd.size(), 0), mix, 0, 5},
      {"the mark stored", brd, mix, 3, 5},
      {"all but the clearing of the step", brd, mix, 3, 8},
  };
  for (const Case& c : cases) {
    writeBase("BRD", c.brd);
    writeBase("MIX", c.mix);
    writeMark(c.mark);
    setNextSerial(c.serial);
    writeJournal(step);
    BinaryResult result = site.run({"TOSS"});
    EXPECT_EQ(0, result.exitCode) << c.what;
    EXPECT_THAT(result.out, HasSubstr("Inbound: 3 of 3 messages")) << c.what;
    EXPECT_EQ(brd, site.base("GROUP", "BRD")) << c.what;
    EXPECT_EQ(mix, site.base("GROUP", "MIX")) << c.what;
    EXPECT_EQ(3, site.mark("GROUP")) << c.what;
    EXPECT_EQ(8u, nextSerial()) << c.what;
    EXPECT_THAT(site.log(),
                HasSubstr("Journal - GROUP: the toss cut short by the last run, undone"))
        << c.what;
  }

  // The BBS appended a message of its own behind ours, and its index
  // record behind our records: its bytes and its record stay, our records
  // are freed, and the messages go again into the freed slots.
  Bytes bbs(40, 'B');
  Bytes bbsRecord = indexRecordBytes(3 * 344, 99, dosDateTime(1996, 2, 5, 10, 0, 0), 0x01);
  writeBase("BRD", brd + bbs);
  writeBase("MIX", mix + bbsRecord);
  writeMark(0);
  setNextSerial(5);
  writeJournal(step);
  ASSERT_EQ(0, site.run({"TOSS"}).exitCode);
  Bytes after = site.base("GROUP", "BRD"), afterMix = site.base("GROUP", "MIX");
  EXPECT_EQ(brd + bbs, after.substr(0, brd.size() + bbs.size()));
  ASSERT_EQ(4u * 26, afterMix.size());
  EXPECT_EQ(bbsRecord, afterMix.substr(3 * 26));
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(3 * 344 + 40 + k * 344, headerOffsetAt(afterMix, k)) << k;
}

// A SCAN of one message cut at any instant after its step reached the
// disk: a 1.MSG that is, byte for byte, its export is marked sent; one
// that is empty or zero-filled is removed and the message sent again; a
// file of that number that is not ours stays, and the message goes as the
// next number.
TEST_F(JournalReplayTest, AScanCutAtAnyInstantSendsEachMessageOnce) {
  Bytes text = lineRecordBytes("Local text");
  BaseMessageFixture header;
  header.subject = "Local";
  header.textOffset = 333;
  header.textLength = static_cast<uint32_t>(text.size());
  writeBase("BRD", baseHeaderBytes(header) + text);
  Bytes mix = indexRecordBytes(0, 1, dosDateTime(1996, 2, 5, 10, 0, 0), 0x01);
  writeBase("MIX", mix);
  ASSERT_EQ(0, site.run({"SCAN"}).exitCode);
  Bytes exported = readFileBytes(site.holdingFile("GROUP", "1.MSG"));
  ASSERT_GT(exported.size(), 190u);
  Bytes sent = mix;
  sent[21] = 0x80;
  Bytes other = exported;
  other[100] ^= 1;
  struct Case {
    const char* what;
    Bytes file;  // 1.MSG; none when empty and not present
    bool present;
    Bytes mix;
    int16_t mark;
    const char* outbound;
    const char* sentAs;  // the file that holds the export afterwards
  };
  const Case cases[] = {
      {"nothing written", {}, false, mix, 0, "Outbound: 1 of 1 messages", "1.MSG"},
      {"named, not marked", exported, true, mix, 0, "Outbound: 0 of 1 messages", "1.MSG"},
      {"marked, the mark not stored", exported, true, sent, 0, "Outbound: 0 of 1 messages",
       "1.MSG"},
      {"named, its bytes lost", {}, true, mix, 0, "Outbound: 1 of 1 messages", "1.MSG"},
      {"named, zero-filled", Bytes(exported.size(), 0), true, mix, 0, "Outbound: 1 of 1 messages",
       "1.MSG"},
      {"a 1.MSG not ours", other, true, mix, 0, "Outbound: 1 of 1 messages", "2.MSG"},
  };
  Bytes step = slotBytes(2, 0, 0, "GROUP", 0, {{21, le32(0)}, {25, le16(1)}});
  for (const Case& c : cases) {
    std::remove(site.holdingFile("GROUP", "1.MSG").c_str());
    std::remove(site.holdingFile("GROUP", "2.MSG").c_str());
    if (c.present) writeFileBytes(site.holdingFile("GROUP", "1.MSG"), c.file);
    writeBase("MIX", c.mix);
    writeMark(c.mark);
    writeJournal(step);
    BinaryResult result = site.run({"SCAN"});
    EXPECT_EQ(0, result.exitCode) << c.what;
    EXPECT_THAT(result.out, HasSubstr(c.outbound)) << c.what;
    EXPECT_EQ(sent, site.base("GROUP", "MIX")) << c.what;
    EXPECT_EQ(exported, readFileBytes(site.holdingFile("GROUP", c.sentAs))) << c.what;
    bool second = std::string(c.sentAs) == "2.MSG";
    EXPECT_EQ(second, site.exists("MAIL/GROUP/2.MSG")) << c.what;
    EXPECT_EQ(second ? 2 : 1, site.mark("GROUP")) << c.what;
    EXPECT_THAT(site.log(),
                HasSubstr("Journal - GROUP: the scan cut short by the last run, finished"))
        << c.what;
  }
}

// A PURGE of 1.MSG to 4.MSG cut at any instant after its step reached the
// disk, 4.MSG its last message: the next run finishes the deletions, and a
// file the mailer brought under that number after the purge got to its end
// is left to be tossed. RESET then stores the highest number left.
TEST_F(JournalReplayTest, APurgeCutAtAnyInstantIsFinished) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // in the holding directory
    int16_t mark;
    bool newFileStays;
  };
  const Case cases[] = {
      {"nothing deleted", {"1.MSG", "2.MSG", "3.MSG", "4.MSG"}, 4, false},
      {"all but the last deleted", {"4.MSG"}, 4, false},
      {"the last renamed", {"4.MS~"}, 4, false},
      {"done; the mailer's new 4.MSG", {"4.MSG"}, 0, true},
  };
  Bytes step = slotBytes(3, 0, 0, "GROUP", 0, {{21, le16(4)}});
  for (const Case& c : cases) {
    for (const char* name : {"1.MSG", "2.MSG", "3.MSG", "4.MSG", "4.MS~"})
      std::remove(site.holdingFile("GROUP", name).c_str());
    for (const std::string& name : c.files)
      writeFileBytes(site.holdingFile("GROUP", name), fidoMessageBytes(FidoFixture{}));
    writeMark(c.mark);
    writeJournal(step);
    BinaryResult result = site.run({"RESET"});
    EXPECT_EQ(0, result.exitCode) << c.what;
    for (const char* name : {"1.MSG", "2.MSG", "3.MSG", "4.MS~"})
      EXPECT_FALSE(site.exists(std::string("MAIL/GROUP/") + name)) << c.what << " " << name;
    EXPECT_EQ(c.newFileStays, site.exists("MAIL/GROUP/4.MSG")) << c.what;
    EXPECT_EQ(c.newFileStays ? 4 : 0, site.mark("GROUP")) << c.what;
  }
}

}  // namespace
