// A BBS home in a scratch directory for the end-to-end tests of BULLMAKE:
// talvenor.dat, config.DAT and the DATA files built byte by byte from their
// record layouts, and a way to run the built program there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace bullmake_test {

// C(n): the colour code of the bulletin files.
inline std::string C(int n) {
  return std::string{'\x03', static_cast<char>(n)};
}
inline std::string rep(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}
inline std::string sp(int n) {
  return rep(' ', n);
}
inline const std::string V = "\xB3";  // vertical bar
inline const std::string CRLF = "\r\n";

inline void putText(Bytes& record, size_t offset, size_t capacity, const std::string& text) {
  size_t length = text.size() < capacity ? text.size() : capacity;
  record[offset] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) record[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}
inline void put16(Bytes& record, size_t offset, int value) {
  record[offset] = static_cast<uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
inline void put32(Bytes& record, size_t offset, int64_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

// talvenor.dat: 5721 bytes, the DATA path at offset 0, the ANSI path at 80.
inline Bytes systemConfig(const std::string& dataPath, const std::string& ansiPath) {
  Bytes record(5721, 0);
  putText(record, 0, 79, dataPath);
  putText(record, 80, 79, ansiPath);
  return record;
}

// config.DAT record: header PString 80 at 0, sort type PString 3 at 81,
// file name PString 78 at 85, count integer at 164; 166 bytes.
inline Bytes bulletin(const std::string& header, const std::string& sortType,
                      const std::string& fileName, int count) {
  Bytes record(166, 0);
  putText(record, 0, 80, header);
  putText(record, 81, 3, sortType);
  putText(record, 85, 78, fileName);
  put16(record, 164, count);
  return record;
}

struct User {
  std::string name;
  int64_t uploadKb = 0;
  int64_t downloadKb = 0;
  int uploadCount = 0;
  int downloadCount = 0;
  int callCount = 0;
  int postCount = 0;
  bool excluded = false;
};

// USER.LST record, 811 bytes: userName PString 36 at 0, excluded at 284,
// uploadKb 661, downloadKb 667 (32-bit), uploadCount 673, downloadCount
// 675, callCount 677, postCount 681 (16-bit).
inline Bytes userRecord(const User& user) {
  Bytes record(811, 0);
  putText(record, 0, 36, user.name);
  putText(record, 37, 36, "Real " + user.name);
  record[284] = user.excluded ? 1 : 0;
  put32(record, 661, user.uploadKb);
  put32(record, 667, user.downloadKb);
  put16(record, 673, user.uploadCount);
  put16(record, 675, user.downloadCount);
  put16(record, 677, user.callCount);
  put16(record, 681, user.postCount);
  return record;
}

// uploads.dat record, 237 bytes: areaName PString 40 at 0, listName
// PString 12 at 41.
inline Bytes fileArea(const std::string& areaName, const std::string& listName) {
  Bytes record(237, 0);
  putText(record, 0, 40, areaName);
  putText(record, 41, 12, listName);
  putText(record, 54, 40, "C:\\BBS\\FILES\\" + listName + "\\");
  return record;
}

// *.DIR record, 146 bytes: fileName PString 12 at 0, description at 13
// (62 characters at most), downloadCount 76, sizeBlocks 79 (16-bit).
inline Bytes dirFile(const std::string& fileName, const std::string& description, int downloadCount,
                     int sizeBlocks) {
  Bytes record(146, 0);
  putText(record, 0, 12, fileName);
  putText(record, 13, 62, description);
  put16(record, 76, downloadCount);
  put16(record, 79, sizeBlocks);
  return record;
}

struct DayStats {
  std::string date = "09/08/93";
  int callers300 = 0, callers1200 = 0, callers2400 = 0, callers4800 = 0, callers9600 = 0;
  int totalMinutes = 0, totalCalls = 0, newUsers = 0, publicPosts = 0, privateEmails = 0;
  int feedbackCount = 0, criticalErrors = 0, uploads = 0, downloads = 0;
  int64_t uploadKb = 0, downloadKb = 0;
};

// zlog.dat record, 45 bytes: dayDate PString 8 at 0, then the 16-bit
// counters at 9, 11, ... 35 and the two 32-bit sums at 37 and 41.
inline Bytes dayStats(const DayStats& day) {
  Bytes record(45, 0);
  putText(record, 0, 8, day.date);
  int counters[] = {day.callers300,  day.callers1200,   day.callers2400,   day.callers4800,
                    day.callers9600, day.totalMinutes,  day.totalCalls,    day.newUsers,
                    day.publicPosts, day.privateEmails, day.feedbackCount, day.criticalErrors,
                    day.uploads,     day.downloads};
  for (size_t i = 0; i < 14; ++i) put16(record, 9 + 2 * i, counters[i]);
  put32(record, 37, day.uploadKb);
  put32(record, 41, day.downloadKb);
  return record;
}

inline Bytes joined(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& r : records) all += r;
  return all;
}

// The BBS home: talvenor.dat pointing at DATA\ and ANSI\ below it, both
// directories made, and a config.DAT with the given records.
class BbsHome {
 public:
  BbsHome() {
    makeDirectories(dir.file("DATA"));
    makeDirectories(dir.file("ANSI"));
    writeFileBytes(dir.file("talvenor.dat"), systemConfig("DATA\\", "ANSI\\"));
  }

  void bulletins(const std::vector<Bytes>& records) {
    writeFileBytes(dir.file("config.DAT"), joined(records));
  }
  void users(const std::vector<User>& list) {
    std::vector<Bytes> records{userRecord(User{"SYSOP"})};
    for (const User& u : list) records.push_back(userRecord(u));
    writeFileBytes(dir.file("DATA/USER.LST"), joined(records));
  }
  void data(const std::string& name, const Bytes& bytes) {
    writeFileBytes(dir.file("DATA/" + name), bytes);
  }
  std::string bulletinText(const std::string& name) const {
    return readFileText(dir.file("ANSI/" + name));
  }
  bool hasBulletin(const std::string& name) const { return fileExists(dir.file("ANSI/" + name)); }

  BinaryResult run(const std::vector<std::string>& args, const std::string& keys = {}) const {
    BinaryRun run;
    run.program = "bullmake";
    run.args = args;
    run.directory = dir.path();
    run.stdinText = keys;
    return runBinary(run);
  }

  ScratchDir dir;
};

// A placeholder record 0 of config.DAT: an empty sort type, skipped by the
// run.
inline Bytes placeholder() {
  return bulletin("", "", "", 0);
}

}  // namespace bullmake_test
