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

}  // namespace
