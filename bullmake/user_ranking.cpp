#include "bullmake/user_ranking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bullmake/bulletin_file.h"
#include "bullmake/bulletin_row.h"
#include "bullmake/record_scan.h"
#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "datafiles/users.h"
#include "platform/colours.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

// The user of an empty slot: no name, every counter 0.
const KnownUser NO_USER{};

KnownUser knownUserOf(const uint8_t* record, BulletinInputs& inputs) {
  KnownUser user;
  user.excluded = getByte(record, USER_EXCLUDED) != 0;
  user.uploadKb = getLong(record, USER_UPLOAD_KB);
  user.downloadKb = getLong(record, USER_DOWNLOAD_KB);
  user.uploadCount = getInteger(record, USER_UPLOAD_COUNT);
  user.downloadCount = getInteger(record, USER_DOWNLOAD_COUNT);
  user.callCount = getInteger(record, USER_CALL_COUNT);
  user.postCount = getInteger(record, USER_POST_COUNT);
  size_t length = std::min<size_t>(record[USER_NAME.offset], USER_NAME.capacity);
  user.nameLength = static_cast<uint8_t>(length);
  user.nameAt = static_cast<uint32_t>(inputs.userNames.size());
  inputs.userNames.append(reinterpret_cast<const char*>(record + USER_NAME.offset + 1), length);
  return user;
}

enum class TableForm { Transfers, Posts, PostsAndCalls };

enum class Measure {
  DownloadKb,
  DownloadCount,
  UploadKb,
  UploadCount,
  UploadRatio,  // RF
  PostCount,
  PostRatio,  // RM
  CallCount,
};

struct RankingKind {
  Measure measure;
  TableForm form;
};

RankingKind rankingKindOf(const std::string& sortType) {
  if (sortType == "DK") return {Measure::DownloadKb, TableForm::Transfers};
  if (sortType == "DN") return {Measure::DownloadCount, TableForm::Transfers};
  if (sortType == "UK") return {Measure::UploadKb, TableForm::Transfers};
  if (sortType == "UN") return {Measure::UploadCount, TableForm::Transfers};
  if (sortType == "RF") return {Measure::UploadRatio, TableForm::Transfers};
  if (sortType == "MP") return {Measure::PostCount, TableForm::Posts};
  if (sortType == "RM") return {Measure::PostRatio, TableForm::PostsAndCalls};
  return {Measure::CallCount, TableForm::PostsAndCalls};  // MC
}

// numerator / (denominator + 1) in floating point. A denominator of -1
// (a damaged counter) would divide by zero; such a user ranks with 0.
double ratioOf(double numerator, double denominator) {
  double divisor = denominator + 1.0;
  return divisor == 0.0 ? 0.0 : numerator / divisor;
}

double measureOf(Measure measure, const KnownUser& user) {
  switch (measure) {
    case Measure::DownloadKb:
      return user.downloadKb;
    case Measure::DownloadCount:
      return user.downloadCount;
    case Measure::UploadKb:
      return user.uploadKb;
    case Measure::UploadCount:
      return user.uploadCount;
    case Measure::UploadRatio:
      return ratioOf(user.uploadKb, user.downloadKb);
    case Measure::PostCount:
      return user.postCount;
    case Measure::PostRatio:
      return ratioOf(user.postCount, user.callCount);
    case Measure::CallCount:
      return user.callCount;
  }
  return 0;
}

// The value a slot keeps: the measure itself for the counters. A ratio kind
// keeps the ratio truncated toward zero but tests newcomers
// with the exact ratio, so a later 2.5 passes an earlier 2.9 (kept as 2).
// Users know the bulletins in this order; it stays.
int32_t keptValueOf(double measure) {
  double truncated = std::trunc(measure);
  if (truncated >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (truncated <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

bool placedBefore(Measure measure, const KnownUser& user, double value, int32_t slotValue) {
  if (measure == Measure::UploadRatio) return user.downloadKb == 0 || slotValue < value;
  if (measure == Measure::PostRatio) return user.callCount == 0 || slotValue < value;
  return value > slotValue;
}

struct RankSlot {
  uint32_t userNumber = 0;  // 0: no user
  int32_t value = RANK_EMPTY_VALUE;
};

// Program-wide, reused by every ranking of a run; each ranking clears the
// slots it uses first.
std::array<RankSlot, MAX_RANKED + 1> rankTable;

void insertAt(int slot, int userCount, uint32_t userNumber, int32_t value) {
  for (int j = userCount; j > slot; --j) rankTable[j] = rankTable[j - 1];
  rankTable[slot] = {userNumber, value};
}

// A user with no downloads (RF) or no calls (RM) goes to slot 1 whatever
// the slots hold.
bool alwaysFirst(Measure measure, const KnownUser& user) {
  return (measure == Measure::UploadRatio && user.downloadKb == 0) ||
         (measure == Measure::PostRatio && user.callCount == 0);
}

// One ranking, the measure fixed at compile time: the loop over every user
// of the file then holds no choice of measure per user.
template <Measure measure>
void rankUsersBy(const BulletinInputs& inputs, int userCount) {
  // Every other test is value > slot value, so a user passes some slot
  // exactly when the value exceeds the lowest one; most users of a large
  // file do not, and are dismissed without going through the slots.
  int32_t lowest = RANK_EMPTY_VALUE;
  uint32_t userNumber = 0;
  for (const KnownUser& user : inputs.users) {
    ++userNumber;
    if (user.excluded) continue;
    double value = measureOf(measure, user);
    if (!alwaysFirst(measure, user) && !(value > lowest)) continue;
    for (int i = 1; i <= userCount; ++i) {
      if (placedBefore(measure, user, value, rankTable[i].value)) {
        insertAt(i, userCount, userNumber, keptValueOf(value));
        break;
      }
    }
    lowest = rankTable[1].value;
    for (int i = 2; i <= userCount; ++i) lowest = std::min(lowest, rankTable[i].value);
  }
}

void rankUsers(const BulletinInputs& inputs, Measure measure, int userCount) {
  for (int i = 1; i <= userCount; ++i) rankTable[i] = RankSlot{};
  switch (measure) {
    case Measure::DownloadKb:
      return rankUsersBy<Measure::DownloadKb>(inputs, userCount);
    case Measure::DownloadCount:
      return rankUsersBy<Measure::DownloadCount>(inputs, userCount);
    case Measure::UploadKb:
      return rankUsersBy<Measure::UploadKb>(inputs, userCount);
    case Measure::UploadCount:
      return rankUsersBy<Measure::UploadCount>(inputs, userCount);
    case Measure::UploadRatio:
      return rankUsersBy<Measure::UploadRatio>(inputs, userCount);
    case Measure::PostCount:
      return rankUsersBy<Measure::PostCount>(inputs, userCount);
    case Measure::PostRatio:
      return rankUsersBy<Measure::PostRatio>(inputs, userCount);
    case Measure::CallCount:
      return rankUsersBy<Measure::CallCount>(inputs, userCount);
  }
}

// The most a user-list row takes: the fixed pieces, two numbers, the name
// and the filling up to its column.
constexpr size_t USER_ROW_ROOM = 32 + 2 * NUMBER_ROOM + USER_NAME.capacity + 47;

std::string userFilePath(const BulletinPaths& paths) {
  return paths.dataPath + "USER.LST";
}

// Reads USER.LST into the run's table unless an earlier bulletin did.
void readUsers(const BulletinPaths& paths, BulletinInputs& inputs) {
  if (inputs.usersRead) return;
  RecordFile users;
  checkIo(openRecordFile(users, userFilePath(paths), USER_RECORD_SIZE, OpenAccess::ReadOnly));
  std::array<uint8_t, USER_RECORD_SIZE> first;
  checkIo(readRecord(users, first.data()));  // record 0, a placeholder
  // Room for every user at once: growing the table record by record
  // would copy it again and again.
  int64_t count = 0;
  if (countRecords(users, count).ok() && count > 1) {
    inputs.users.reserve(static_cast<size_t>(count - 1));
    inputs.userNames.reserve(static_cast<size_t>(count - 1) * USER_NAME.capacity / 2);
  }
  RecordScan scan;
  startRecordScan(scan, users);
  while (const uint8_t* record = nextScannedRecord(scan))
    inputs.users.push_back(knownUserOf(record, inputs));
  finishRecordScan(scan);
  checkIo(closeRecordFile(users));
  inputs.usersRead = true;
}

// Row start: slot number, name and " #" + user number; then spaces until
// the row is fillTo bytes long, the colour codes counted.
std::string rowStart(int slot, std::string_view name, uint32_t userNumber, size_t fillTo) {
  std::string row = colourCode(4) + BOX_VERTICAL + " " + colourCode(5) + numberText(slot, 2) +
                    colourCode(4) + " " + BOX_VERTICAL + " " + colourCode(7);
  row += name;
  if (userNumber != 0) row += " #" + std::to_string(userNumber);
  return filledTo(std::move(row), fillTo);
}

// The first column after the name: bar, then the value in its colour.
std::string firstCell(int colour, const std::string& text) {
  return colourCode(4) + BOX_VERTICAL + " " + colourCode(colour) + text;
}

// Every further column: the bar between, then the value in its colour.
std::string nextCell(int colour, const std::string& text) {
  return colourCode(4) + " " + BOX_VERTICAL + " " + colourCode(colour) + text;
}

std::string transferRatio(const KnownUser& user) {
  if (user.downloadKb == 0) {
    return std::string("   ") + INFINITY_SIGN + colourCode(4) + "    " + BOX_VERTICAL;
  }
  double r = ratioOf(user.uploadKb, user.downloadKb);
  std::string lead = r < 10 ? "   " : r < 100 ? "  " : r < 1000 ? " " : "";
  return lead + realText(std::fabs(r), 3, 2) + colourCode(4) + " " + BOX_VERTICAL;
}

std::string postCallRatio(const KnownUser& user) {
  double r = user.postCount / (user.callCount + 0.0001);
  std::string lead = r > 0 && r < 10 ? " " : "";
  return lead + realText(r, 2, 10);
}

void writeHeadings(BulletinFile& bulletin, TableForm form) {
  switch (form) {
    case TableForm::Transfers:
      writeBulletinLine(
          bulletin, colourCode(3) + "                                   Down-Loads      Up-Loads");
      writeBulletinLine(bulletin, colourCode(3) +
                                      "  ##   User Name                 Num      KB    Num      KB "
                                      "   Ratio");
      writeBulletinLine(bulletin, colourCode(4) + boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT,
                                                          {4, 25, 5, 8, 5, 8, 9}));
      break;
    case TableForm::Posts:
      writeBulletinLine(bulletin,
                        colourCode(3) + "  ##   User Name                         Posts  ");
      writeBulletinLine(
          bulletin, colourCode(4) + boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT, {4, 33, 7}));
      break;
    case TableForm::PostsAndCalls:
      writeBulletinLine(
          bulletin,
          colourCode(3) + "  ##   User Name                         Posts   Calls    Ratio");
      writeBulletinLine(bulletin, colourCode(4) + boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT,
                                                          {4, 33, 7, 7, 16}));
      break;
  }
}

void writeBottom(BulletinFile& bulletin, TableForm form) {
  switch (form) {
    case TableForm::Transfers:
      writeBulletinLine(bulletin,
                        colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP, BOX_BOTTOM_RIGHT,
                                                {4, 25, 5, 8, 5, 8, 9}));
      break;
    case TableForm::Posts:
      writeBulletinLine(bulletin, colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP,
                                                          BOX_BOTTOM_RIGHT, {4, 33, 7}));
      break;
    case TableForm::PostsAndCalls:
      writeBulletinLine(bulletin, colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP,
                                                          BOX_BOTTOM_RIGHT, {4, 33, 7, 7, 16}));
      break;
  }
}

std::string rankingRow(TableForm form, int slot, const KnownUser& user, std::string_view name,
                       uint32_t userNumber) {
  switch (form) {
    case TableForm::Transfers:
      return rowStart(slot, name, userNumber, 39) +
             firstCell(2, numberText(user.downloadCount, 3)) +
             nextCell(2, numberText(user.downloadKb, 6)) +
             nextCell(1, numberText(user.uploadCount, 3)) +
             nextCell(1, numberText(user.uploadKb, 6)) + nextCell(3, transferRatio(user));
    case TableForm::Posts:
      return rowStart(slot, name, userNumber, 47) + firstCell(2, numberText(user.postCount, 5)) +
             colourCode(4) + " " + BOX_VERTICAL + " ";
    case TableForm::PostsAndCalls:
      return rowStart(slot, name, userNumber, 47) + firstCell(2, numberText(user.postCount, 5)) +
             nextCell(2, numberText(user.callCount, 5)) + nextCell(5, postCallRatio(user)) +
             colourCode(4) + "  " + BOX_VERTICAL;
  }
  return {};
}

}  // namespace

void writeUserRanking(const BulletinPaths& paths, BulletinInputs& inputs,
                      const std::string& fileName, const std::string& sortType,
                      const std::string& header, int userCount) {
  setForegroundColour(LIGHT_BLUE);
  writeText("...");
  RankingKind kind = rankingKindOf(sortType);
  readUsers(paths, inputs);
  rankUsers(inputs, kind.measure, userCount);

  writeText("..");
  BulletinFile bulletin;
  createBulletinFile(bulletin, paths.ansiPath + fileName);
  writeBulletinLine(bulletin, colourCode(3) + centredHeader(header));
  writeHeadings(bulletin, kind.form);
  for (int i = 1; i <= userCount; ++i) {
    uint32_t userNumber = rankTable[i].userNumber;
    const KnownUser& user = userNumber != 0 ? inputs.users[userNumber - 1] : NO_USER;
    std::string_view name = userNumber != 0 ? knownUserName(inputs, user) : std::string_view();
    writeBulletinLine(bulletin, rankingRow(kind.form, i, user, name, userNumber));
  }
  writeBottom(bulletin, kind.form);
  closeBulletinFile(bulletin);
}

void writeUserList(const BulletinPaths& paths, BulletinInputs& inputs, const std::string& fileName,
                   const std::string& header) {
  setForegroundColour(LIGHT_BLUE);
  writeText("...");
  BulletinFile bulletin;
  createBulletinFile(bulletin, paths.ansiPath + fileName);
  writeBulletinLine(bulletin, colourCode(3) + centredHeader(header));
  writeBulletinLine(bulletin, colourCode(3) + "       User Name And Number             Calls");
  writeBulletinLine(bulletin,
                    colourCode(4) + boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT, {6, 31, 5}));
  flushBulletinFile(bulletin);

  readUsers(paths, inputs);
  uint32_t userNumber = 0;
  for (const KnownUser& user : inputs.users) {
    ++userNumber;
    char* start = beginBulletinLine(bulletin, USER_ROW_ROOM);
    char* at = start;
    putColour(at, 4);
    putChar(at, BOX_VERTICAL);
    putChar(at, ' ');
    putColour(at, 5);
    putNumber(at, userNumber, 4);
    putColour(at, 4);
    putChar(at, ' ');
    putChar(at, BOX_VERTICAL);
    putChar(at, ' ');
    putColour(at, 7);
    putText(at, knownUserName(inputs, user));
    fillFrom(at, start, 47);
    putColour(at, 4);
    putChar(at, BOX_VERTICAL);
    putChar(at, ' ');
    putColour(at, 2);
    putNumber(at, user.callCount, 3);
    putColour(at, 4);
    putChar(at, ' ');
    putChar(at, BOX_VERTICAL);
    endBulletinLine(bulletin, at);
  }
  writeBulletinLine(
      bulletin, colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP, BOX_BOTTOM_RIGHT, {6, 31, 5}));
  closeBulletinFile(bulletin);
}
