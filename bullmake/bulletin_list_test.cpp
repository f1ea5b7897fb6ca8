/*
 * Pins the byte layout of a config.DAT record and the classes of the sort types. The expected
 * offsets are written out as numbers, so a shifted field fails here even when encoding and
 * decoding still agree with each other.
 */
#include "bullmake/bulletin_list.h"

#include <gtest/gtest.h>

#include "datafiles/bytes.h"

TEST(BulletinRecord, EncodesItsFieldsAtTheirOffsets) {
  // Left unset, so that the comparison below also depends on the encoder filling the bytes behind
  // the texts.
  uint8_t record[BULLETIN_RECORD_SIZE];
  encodeBulletinRecord({"Top", "DK", "BULLET1.MSG", -3}, record);
  Bytes expected(166, 0);
  expected[0] = 3;
  expected.replace(1, 3, Bytes{'T', 'o', 'p'});
  expected[81] = 2;
  expected.replace(82, 2, Bytes{'D', 'K'});
  expected[85] = 11;
  const char* name = "BULLET1.MSG";
  for (int i = 0; i < 11; ++i) expected[86 + i] = static_cast<uint8_t>(name[i]);
  // -3 is 0xFFFD in 16 bits, stored low byte first.
  expected[164] = 0xFD;
  expected[165] = 0xFF;
  EXPECT_EQ(Bytes(record, sizeof record), expected);
}

TEST(BulletinRecord, DecodingReadsWholeFieldsAndToleratesDamagedLengths) {
  // With x in all the text bytes, a header read beyond its 80 characters would take in the 3 at
  // offset 81 and fail the comparison.
  Bytes record(166, 'x');
  record[0] = 200;  // beyond the capacity of 80
  record[81] = 3;
  record[85] = 0;
  record[164] = 0x07;
  record[165] = 0x00;
  BulletinEntry entry = decodeBulletinRecord(record.data());
  EXPECT_EQ(entry.header, std::string(80, 'x'));
  EXPECT_EQ(entry.sortType, "xxx");
  EXPECT_EQ(entry.fileName, "");
  EXPECT_EQ(entry.userCount, 7);
}

TEST(SortTypeClass, KnowsTheKindsWithAndWithoutACount) {
  for (const char* type : {"DK", "UK", "DN", "UN", "RF", "RM", "MP", "MC", "TD"}) {
    EXPECT_EQ(sortTypeClass(type), SORT_TYPE_WITH_COUNT) << type;
  }
  for (const char* type : {"FL", "YS", "CC", "CH", "CN"}) {
    EXPECT_EQ(sortTypeClass(type), SORT_TYPE_PLAIN) << type;
  }
  for (const char* type : {"", "dk", "XX", "D", "DKX", " "}) {
    EXPECT_EQ(sortTypeClass(type), SORT_TYPE_INVALID) << type;
  }
}
