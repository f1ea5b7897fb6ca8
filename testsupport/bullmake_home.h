// A BBS home in a scratch directory for the end-to-end tests of BULLMAKE
// and its benchmark:
// talvenor.dat, config.DAT and the DATA files built byte by byte from their
// record layouts, and a way to run the built program there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/record_bytes.h"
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

// talvenor.dat: 5721 bytes, the DATA path at offset 0, the ANSI path at 80.
Bytes talvenorDatBytes(const std::string& dataPath, const std::string& ansiPath);

// config.DAT record: header PString 80 at 0, sort type PString 3 at 81,
// file name PString 78 at 85, count integer at 164; 166 bytes.
Bytes bulletinRecordBytes(const std::string& header, const std::string& sortType,
                          const std::string& fileName, int count);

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
Bytes userRecordBytes(const User& user);

// uploads.dat record, 237 bytes: areaName PString 40 at 0, listName
// PString 12 at 41.
Bytes fileAreaRecordBytes(const std::string& areaName, const std::string& listName);

// *.DIR record, 146 bytes: fileName PString 12 at 0, description at 13
// (62 characters at most), downloadCount 76, sizeBlocks 79 (16-bit).
Bytes dirRecordBytes(const std::string& fileName, const std::string& description, int downloadCount,
                     int sizeBlocks);

struct DayStats {
  std::string date = "09/08/93";
  int callers300 = 0, callers1200 = 0, callers2400 = 0, callers4800 = 0, callers9600 = 0;
  int totalMinutes = 0, totalCalls = 0, newUsers = 0, publicPosts = 0, privateEmails = 0;
  int feedbackCount = 0, criticalErrors = 0, uploads = 0, downloads = 0;
  int64_t uploadKb = 0, downloadKb = 0;
};

// zlog.dat record, 45 bytes: dayDate PString 8 at 0, then the 16-bit
// counters at 9, 11, ... 35 and the two 32-bit sums at 37 and 41.
Bytes dayStatsRecordBytes(const DayStats& day);

// The BBS home: talvenor.dat pointing at DATA\ and ANSI\ below it, both
// directories made, and a config.DAT with the given records.
class BullmakeHome {
 public:
  BullmakeHome() {
    makeDirectories(dir.file("DATA"));
    makeDirectories(dir.file("ANSI"));
    writeFileBytes(dir.file("talvenor.dat"), talvenorDatBytes("DATA\\", "ANSI\\"));
  }

  void bulletins(const std::vector<Bytes>& records) {
    writeFileBytes(dir.file("config.DAT"), concatenated(records));
  }
  void users(const std::vector<User>& list) {
    std::vector<Bytes> records{userRecordBytes(User{"SYSOP"})};
    for (const User& u : list) records.push_back(userRecordBytes(u));
    writeFileBytes(dir.file("DATA/USER.LST"), concatenated(records));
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
Bytes placeholderBulletinBytes();

}  // namespace bullmake_test
