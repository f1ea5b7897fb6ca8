/*
 * Builds single records of the BBS data files as zero-filled buffers of fixed size, writing the
 * fields a test needs at fixed offsets and leaving the other bytes zero. A string field of
 * capacity n takes n + 1 bytes, one of them for the length.
 */
#include "testsupport/bullmake_home.h"

namespace bullmake_test {

Bytes talvenorDatBytes(const std::string& dataPath, const std::string& ansiPath) {
  Bytes record(5721, 0);
  putPStringField(record, 0, 79, dataPath);
  putPStringField(record, 80, 79, ansiPath);
  return record;
}

// The fields fill the record: 0 + 81 = 81, 81 + 4 = 85, 85 + 79 = 164, and the 16-bit count ends
// at 166.
Bytes bulletinRecordBytes(const std::string& header, const std::string& sortType,
                          const std::string& fileName, int count) {
  Bytes record(166, 0);
  putPStringField(record, 0, 80, header);
  putPStringField(record, 81, 3, sortType);
  putPStringField(record, 85, 78, fileName);
  put16(record, 164, count);
  return record;
}

Bytes userRecordBytes(const User& user) {
  Bytes record(811, 0);
  putPStringField(record, 0, 36, user.name);
  // The prefix takes 5 of the field's 36 characters, leaving 31 for the name.
  putPStringField(record, 37, 36, "Real " + user.name);
  record[284] = user.excluded ? 1 : 0;
  put32(record, 661, user.uploadKb);
  put32(record, 667, user.downloadKb);
  put16(record, 673, user.uploadCount);
  put16(record, 675, user.downloadCount);
  put16(record, 677, user.callCount);
  put16(record, 681, user.postCount);
  return record;
}

Bytes fileAreaRecordBytes(const std::string& areaName, const std::string& listName) {
  Bytes record(237, 0);
  putPStringField(record, 0, 40, areaName);
  putPStringField(record, 41, 12, listName);
  putPStringField(record, 54, 40, "C:\\BBS\\FILES\\" + listName + "\\");
  return record;
}

Bytes dirRecordBytes(const std::string& fileName, const std::string& description, int downloadCount,
                     int sizeBlocks) {
  Bytes record(146, 0);
  putPStringField(record, 0, 12, fileName);
  putPStringField(record, 13, 62, description);
  // The description ends at 13 + 63 = 76; byte 78, between the two 16-bit numbers, stays zero.
  put16(record, 76, downloadCount);
  put16(record, 79, sizeBlocks);
  return record;
}

Bytes dayStatsRecordBytes(const DayStats& day) {
  Bytes record(45, 0);
  putPStringField(record, 0, 8, day.date);
  // The order here is the order in the file: entry i lands at 9 + 2 * i, so newUsers (i = 7) is at
  // 23 and downloads (i = 13) at 35, just before the sums.
  int counters[] = {day.callers300,  day.callers1200,   day.callers2400,   day.callers4800,
                    day.callers9600, day.totalMinutes,  day.totalCalls,    day.newUsers,
                    day.publicPosts, day.privateEmails, day.feedbackCount, day.criticalErrors,
                    day.uploads,     day.downloads};
  for (size_t i = 0; i < 14; ++i) put16(record, 9 + 2 * i, counters[i]);
  put32(record, 37, day.uploadKb);
  put32(record, 41, day.downloadKb);
  return record;
}

Bytes placeholderBulletinBytes() {
  return bulletinRecordBytes("", "", "", 0);
}

}  // namespace bullmake_test
