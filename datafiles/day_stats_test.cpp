/*
 * Checks the default statistics file as a whole image, then the field readers on a record filled
 * at literal offsets.
 */
#include "datafiles/day_stats.h"

#include "testsupport/data_file_test_support.h"

namespace {

class DayStatsFile : public InScratchDirectory {};

TEST_F(DayStatsFile, TheDefaultFileIsTwoRecordsTheFirstDated) {
  writeDefaultDayStats();
  Bytes expected(90, 0);
  place(expected, 0, ps("09/08/93"));
  EXPECT_EQ("", firstDifference(expected, fileBytes("zlog.dat")));
}

TEST_F(DayStatsFile, FieldsReadFromTheirOffsets) {
  Bytes r(45, 0);
  place(r, 0, ps("02/04/96"));
  // Fills the 14 counts at 9, 11 ... 35 with 100 to 113, so each value tells its slot: offset 21
  // is i = 6 and must read 106.
  for (size_t i = 0; i < 14; ++i) place(r, 9 + 2 * i, le16(static_cast<uint16_t>(100 + i)));
  place(r, 37, le32(70000));
  place(r, 41, le32(static_cast<uint32_t>(-1)));
  DayStatsRecord day;
  std::copy(r.begin(), r.end(), day.bytes.begin());
  EXPECT_EQ("02/04/96", dayStatsDate(day));
  EXPECT_EQ(100, dayStatsCount(day, DS_CALLERS_300));
  EXPECT_EQ(104, dayStatsCount(day, DS_CALLERS_9600));
  EXPECT_EQ(106, dayStatsCount(day, DS_TOTAL_CALLS));
  EXPECT_EQ(113, dayStatsCount(day, DS_DOWNLOADS));
  EXPECT_EQ(70000, dayStatsUploadKb(day));
  EXPECT_EQ(-1, dayStatsDownloadKb(day));
}

}  // namespace
