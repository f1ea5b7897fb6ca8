/*
 * Reads fields out of a daily statistics record in place and writes the two starting records, with
 * each file step passed through checkIo in order: create, write twice, close.
 */
#include "datafiles/day_stats.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

std::string dayStatsDate(const DayStatsRecord& day) {
  return getPString(day.bytes.data(), DS_DAY_DATE);
}
int16_t dayStatsCount(const DayStatsRecord& day, size_t offset) {
  return getInteger(day.bytes.data(), offset);
}
int32_t dayStatsUploadKb(const DayStatsRecord& day) {
  return getLong(day.bytes.data(), DS_UPLOAD_KB);
}
int32_t dayStatsDownloadKb(const DayStatsRecord& day) {
  return getLong(day.bytes.data(), DS_DOWNLOAD_KB);
}

void writeDefaultDayStats() {
  DayStatsRecord first;
  putPString(first.bytes.data(), DS_DAY_DATE, "09/08/93");
  // Left all zero: a length byte of 0 makes its date read as an empty text.
  DayStatsRecord second;
  RecordFile records;
  checkIo(createRecordFile(records, "zlog.dat", DAY_STATS_RECORD_SIZE));
  checkIo(writeRecord(records, first.bytes.data()));
  checkIo(writeRecord(records, second.bytes.data()));
  checkIo(closeRecordFile(records));
}
