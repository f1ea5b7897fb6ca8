/*
 * Turns one fixed-size log record into a framed, coloured two-column table. The log is opened
 * read-only and its first record copied into memory before the bulletin is created, and the
 * figures then come from that copy. Small helpers turn a field into text for the value column, and
 * writeStatRow puts the frame and colours around it. Nothing measures the columns at run time:
 * labels, value texts and the two horizontal rules agree only because their widths are written to
 * match.
 */
#include "bullmake/yesterday_stats.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "bullmake/bulletin_file.h"
#include "datafiles/bytes.h"
#include "datafiles/day_stats.h"
#include "datafiles/record_file.h"
#include "platform/colours.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

// The rules give the second column 16 characters: these 14 and a blank on each side. A change here
// also needs the 16 in both boxRule calls and the widths spelled out in transfers and in the usage
// row.
constexpr int VALUE_WIDTH = 14;

// Neither text is padded or cut here, so the caller passes a label of 22 characters and a value of
// 14, or the right border moves.
void writeStatRow(BulletinFile& bulletin, std::string_view label, const std::string& value) {
  writeBulletinLine(bulletin, colourCode(4) + BOX_VERTICAL + colourCode(5) + std::string(label) +
                                  colourCode(4) + BOX_VERTICAL + " " + colourCode(6) + value +
                                  colourCode(4) + " " + BOX_VERTICAL);
}

std::string number(const uint8_t* day, size_t offset) {
  return numberText(getInteger(day, offset), VALUE_WIDTH);
}

// The calls that none of the five speed fields counts, in the 16-bit
// arithmetic of the log's counters.
int16_t fastCallers(const uint8_t* day) {
  // Kept unsigned so that each subtraction wraps modulo 65536; the cast on return reads the result
  // as signed. With 10 calls and 12 counted callers the rest is 65534, shown as -2.
  uint16_t rest = getWord(day, DS_TOTAL_CALLS);
  for (size_t offset :
       {DS_CALLERS_300, DS_CALLERS_1200, DS_CALLERS_2400, DS_CALLERS_4800, DS_CALLERS_9600}) {
    rest = static_cast<uint16_t>(rest - getWord(day, offset));
  }
  return static_cast<int16_t>(rest);
}

// The widths 3 + 8 + 3 for " KB" make up the 14 of the value column. A longer number is not cut:
// 123456789 KB takes 9 places and pushes the border one to the right.
std::string transfers(const uint8_t* day, size_t countOffset, size_t kbOffset) {
  return numberText(getInteger(day, countOffset), 3) + numberText(getLong(day, kbOffset), 8) +
         " KB";
}

}  // namespace

void writeYesterdayStats(const BulletinPaths& paths, const std::string& fileName,
                         const std::string& header) {
  setForegroundColour(LIGHT_BLUE);
  writeText("...");
  std::array<uint8_t, DAY_STATS_RECORD_SIZE> day;
  RecordFile log;
  checkIo(openRecordFile(log, paths.dataPath + "zlog.dat", DAY_STATS_RECORD_SIZE,
                         OpenAccess::ReadOnly));
  checkIo(readRecord(log, day.data()));

  BulletinFile bulletin;
  createBulletinFile(bulletin, paths.ansiPath + fileName);
  writeBulletinLine(bulletin, colourCode(3) + header);
  writeBulletinLine(bulletin, colourCode(3) + colourCode(4) +
                                  boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT, {22, 16}));
  const uint8_t* d = day.data();
  // Share of the 1440 minutes of a day, in floating point because of 1440.0: 720 minutes give
  // 50.000. It is not limited to 0 to 100.
  double usage = getInteger(d, DS_TOTAL_MINUTES) / 1440.0 * 100.0;
  writeStatRow(bulletin, "Date                  ",
               alignedText(getPString(d, DS_DAY_DATE), VALUE_WIDTH));
  // A heading row for the speeds below; the blanks keep its right border in line.
  writeStatRow(bulletin, "Callers               ", std::string(VALUE_WIDTH, ' '));
  writeStatRow(bulletin, "300                   ", number(d, DS_CALLERS_300));
  writeStatRow(bulletin, "1200                  ", number(d, DS_CALLERS_1200));
  writeStatRow(bulletin, "2400                  ", number(d, DS_CALLERS_2400));
  writeStatRow(bulletin, "4800                  ", number(d, DS_CALLERS_4800));
  writeStatRow(bulletin, "9600                  ", number(d, DS_CALLERS_9600));
  writeStatRow(bulletin, "19200                 ", numberText(fastCallers(d), VALUE_WIDTH));
  writeStatRow(bulletin, "Total Minutes         ", number(d, DS_TOTAL_MINUTES));
  writeStatRow(bulletin, "Total Calls           ", number(d, DS_TOTAL_CALLS));
  writeStatRow(bulletin, "Total Useage          ", realText(usage, 12, 3) + " %");
  writeStatRow(bulletin, "New Users             ", number(d, DS_NEW_USERS));
  writeStatRow(bulletin, "Public Posts          ", number(d, DS_PUBLIC_POSTS));
  writeStatRow(bulletin, "Private Emails        ", number(d, DS_PRIVATE_EMAILS));
  writeStatRow(bulletin, "Total Feedback        ", number(d, DS_FEEDBACK_COUNT));
  writeStatRow(bulletin, "Total Critical Errors ", number(d, DS_CRITICAL_ERRORS));
  writeStatRow(bulletin, "File Transfers        ", std::string(VALUE_WIDTH, ' '));
  writeStatRow(bulletin, "Uploads               ", transfers(d, DS_UPLOADS, DS_UPLOAD_KB));
  writeStatRow(bulletin, "Downloads             ", transfers(d, DS_DOWNLOADS, DS_DOWNLOAD_KB));
  writeBulletinLine(
      bulletin, colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP, BOX_BOTTOM_RIGHT, {22, 16}));
  writeBulletinLine(bulletin);
  closeBulletinFile(bulletin);
  checkIo(closeRecordFile(log));
}
