#include "bullmake/bulletin_run.h"

#include <cstdint>
#include <string>

#include "bullmake/bulletin_list.h"
#include "bullmake/file_lists.h"
#include "bullmake/user_ranking.h"
#include "bullmake/yesterday_stats.h"
#include "datafiles/record_file.h"
#include "datafiles/system_config.h"
#include "platform/colours.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

void writeBulletin(const BulletinEntry& entry) {
  const std::string& type = entry.sortType;
  if (type == "DK" || type == "UK" || type == "RF" || type == "DN" || type == "UN" ||
      type == "RM" || type == "MP" || type == "MC") {
    writeUserRanking(entry.fileName, type, entry.header, entry.userCount);
  } else if (type == "CN") {
    writeUserList(entry.fileName, entry.header);
  } else if (type == "FL") {
    writeFileList(entry.fileName, entry.header);
  } else if (type == "TD") {
    writeTopDownloads(entry.fileName, entry.header, entry.userCount);
  } else if (type == "YS") {
    writeYesterdayStats(entry.fileName, entry.header);
  }
  // CC and CH are recognised kinds that have no bulletin yet; any other
  // text, an empty one included, is skipped.
}

}  // namespace

BulletinPaths& bulletinPaths() {
  static BulletinPaths paths;
  return paths;
}

void loadSystemPaths() {
  SystemConfigRecord config = readSystemConfig();
  bulletinPaths().dataPath = configDataPath(config);
  bulletinPaths().ansiPath = configAnsiPath(config);
}

void createBulletins() {
  setBackgroundColour(0);
  clearWindow();
  setForegroundColour(LIGHT_RED);
  writeText("Bulletin Creator for Talvenor v");
  writeText(BULLMAKE_VERSION);
  writeLine(BULLMAKE_CREDIT);
  setForegroundColour(LIGHT_BLUE);
  writeLine(std::string(73, '\xC4'));
  writeLine();
  writeLine("Creating Talvenor Bulletins, please wait.");

  loadSystemPaths();

  writeText("Working");
  writeText("..");
  RecordFile list;
  writeText(".");
  explainBulletinListProblem(false);
  checkIo(openRecordFile(list, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE, OpenAccess::ReadOnly));
  writeText(".");

  uint8_t record[BULLETIN_RECORD_SIZE];
  while (!atEndOfRecords(list)) {
    checkIo(readRecord(list, record));
    BulletinEntry entry = decodeBulletinRecord(record);
    if (entry.userCount > MAX_BULLETIN_ROWS || entry.userCount < 1) {
      entry.userCount = MAX_BULLETIN_ROWS;
    }
    writeBulletin(entry);
  }

  setForegroundColour(LIGHT_CYAN);
  writeText("Finished.");
  checkIo(closeRecordFile(list));
}
