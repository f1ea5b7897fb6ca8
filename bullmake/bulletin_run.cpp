/*
 * Works through config.DAT and has one bulletin written per record of a kind that has a generator.
 * createBulletins decodes each record and settles its row count, then writeBulletin picks the
 * generator by sort type. One BulletinInputs lives through the whole loop, so what an earlier
 * bulletin has read serves the later ones. The finished files are put in place together after the
 * last record.
 */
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
#include "platform/dos_replace.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

void writeBulletin(const BulletinPaths& paths, BulletinInputs& inputs, const BulletinEntry& entry) {
  const std::string& type = entry.sortType;
  if (type == "DK" || type == "UK" || type == "RF" || type == "DN" || type == "UN" ||
      type == "RM" || type == "MP" || type == "MC") {
    // Eight sort types share this generator, which is given the type to tell them apart.
    writeUserRanking(paths, inputs, entry.fileName, type, entry.header, entry.userCount);
  } else if (type == "CN") {
    writeUserList(paths, inputs, entry.fileName, entry.header);
  } else if (type == "FL") {
    writeFileList(paths, inputs, entry.fileName, entry.header);
  } else if (type == "TD") {
    writeTopDownloads(paths, inputs, entry.fileName, entry.header, entry.userCount);
  } else if (type == "YS") {
    writeYesterdayStats(paths, entry.fileName, entry.header);
  }
  // CC and CH are recognised kinds that have no bulletin yet; any other
  // text, an empty one included, is skipped.
}

}  // namespace

BulletinPaths loadSystemPaths() {
  SystemConfigRecord config = readSystemConfig();
  return BulletinPaths{configDataPath(config), configAnsiPath(config)};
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

  BulletinPaths paths = loadSystemPaths();

  writeText("Working");
  writeText("..");
  RecordFile list;
  writeText(".");
  explainBulletinListProblem(false);
  checkIo(openRecordFile(list, BULLETIN_LIST_FILE, BULLETIN_RECORD_SIZE, OpenAccess::ReadOnly));
  writeText(".");

  // One buffer serves all the records: decoding copies the texts into strings, so entry does not
  // point into it.
  uint8_t record[BULLETIN_RECORD_SIZE];
  BulletinInputs inputs;
  while (!atEndOfRecords(list)) {
    checkIo(readRecord(list, record));
    BulletinEntry entry = decodeBulletinRecord(record);
    // A count out of range becomes 20, not the nearer bound: 0, -3 and 25 all give 20, while 7
    // stays 7. Kinds without a count pass through here too, but writeBulletin does not hand theirs
    // on.
    if (entry.userCount > MAX_BULLETIN_ROWS || entry.userCount < 1) {
      entry.userCount = MAX_BULLETIN_ROWS;
    }
    writeBulletin(paths, inputs, entry);
  }
  // One wait for the disk for all the bulletins, in the order written.
  checkIo(dosCommitFinished());

  // Comes after the commit has passed its check, so the word is not shown for bulletins that
  // failed to go in place.
  setForegroundColour(LIGHT_CYAN);
  writeText("Finished.");
  checkIo(closeRecordFile(list));
}
