/*
 * Builds the FL and TD bulletins by walking uploads.dat area by area and passing each record of an
 * area's list file to a visitor. FL writes a row for each record and ranks it in the same pass,
 * while TD ranks first and then prints the top slots. Both share the program-wide topFiles array,
 * and inputs.topFilesRanked tells whether it holds a ranking over all areas. The flag may be set
 * only after the last area has been read, because TD trusts it and then skips the list files. I/O
 * results go through checkIo.
 */
#include "bullmake/file_lists.h"

#include <array>
#include <cstdint>
#include <vector>

#include "bullmake/bulletin_file.h"
#include "bullmake/bulletin_row.h"
#include "bullmake/record_scan.h"
#include "datafiles/bytes.h"
#include "datafiles/file_areas.h"
#include "datafiles/record_file.h"
#include "platform/colours.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

// The decoded form of a file record, used for TD rows; FL rows are formatted straight from the
// record bytes.
struct ListedFile {
  std::string fileName;
  std::string description;
  int32_t downloadCount = 0;
  int16_t sizeBlocks = 0;
};

ListedFile listedFileOf(const uint8_t* record) {
  ListedFile file;
  file.fileName = getPString(record, DIR_FILE_NAME);
  file.description = getPString(record, DIR_DESCRIPTION);
  file.downloadCount = getInteger(record, DIR_DOWNLOAD_COUNT);
  file.sizeBlocks = getInteger(record, DIR_SIZE_BLOCKS);
  return file;
}

std::string areaFilePath(const BulletinPaths& paths) {
  return paths.dataPath + "uploads.dat";
}

std::string listFilePath(const BulletinPaths& paths, const uint8_t* area) {
  return paths.dataPath + getPString(area, FA_LIST_NAME) + ".DIR";
}

// Blocks of 128 bytes as whole kilobytes, half away from zero.
int kilobytesOf(int16_t sizeBlocks) {
  // Widened to int first, so that -32768 can be negated without overflow.
  int blocks = sizeBlocks;
  // Eight blocks make a kilobyte, and adding 4 rounds the half up: 12 blocks give 16 / 8 = 2, 20
  // give 24 / 8 = 3, and 3 give 7 / 8 = 0. The sign is put back afterwards, so -12 gives -2.
  int magnitude = ((blocks < 0 ? -blocks : blocks) + 4) / 8;
  return blocks < 0 ? -magnitude : magnitude;
}

// Calls visit(record) for each file record of the area's list, record 0
// skipped.
template <typename Visit>
void forEachListedFile(const BulletinPaths& paths, const uint8_t* area, Visit visit) {
  RecordFile list;
  checkIo(
      openRecordFile(list, listFilePath(paths, area), DIR_FILE_RECORD_SIZE, OpenAccess::ReadOnly));
  std::array<uint8_t, DIR_FILE_RECORD_SIZE> first;
  // A list must therefore hold at least this record; with nothing after it, visit is not called
  // and the area is simply empty.
  checkIo(readRecord(list, first.data()));  // record 0, a placeholder
  RecordScan scan;
  startRecordScan(scan, list);
  while (const uint8_t* record = nextScannedRecord(scan)) visit(record);
  finishRecordScan(scan);
  checkIo(closeRecordFile(list));
}

// Program-wide, cleared by every TD bulletin.
struct TopFileSlot {
  int32_t downloadCount = 0;
  std::string line;
};
// Slots 1 to MAX_TOP_FILES are used and slot 0 stays empty, so an index is also the rank.
std::array<TopFileSlot, MAX_TOP_FILES + 1> topFiles;

constexpr size_t TOP_FILE_LINE_LIMIT = 100;

std::string topFileLine(const ListedFile& file) {
  std::string line = colourCode(4) + BOX_VERTICAL + colourCode(3) + file.fileName + colourCode(4) +
                     BOX_VERTICAL + colourCode(5) + numberText(file.downloadCount, 5) +
                     colourCode(4) + BOX_VERTICAL + colourCode(2) + filledTo(file.description, 58) +
                     colourCode(4) + BOX_VERTICAL;
  // The limit counts the colour codes as well as the visible text, and a longer row loses its end,
  // the closing bar first.
  if (line.size() > TOP_FILE_LINE_LIMIT) line.resize(TOP_FILE_LINE_LIMIT);
  return line;
}

void clearTopFiles() {
  for (TopFileSlot& slot : topFiles) slot = TopFileSlot{};
}

// Cleared slots count 0 downloads, so a file with zero or a negative count never gets in.
void rankTopFile(const uint8_t* record) {
  int32_t downloadCount = getInteger(record, DIR_DOWNLOAD_COUNT);
  // The slots hold their counts in descending order: a file that does not
  // beat the last one beats none.
  if (downloadCount <= topFiles[MAX_TOP_FILES].downloadCount) return;
  for (int i = 1; i <= MAX_TOP_FILES; ++i) {
    // Strictly greater, so a file with an equal count goes below those met earlier.
    if (downloadCount > topFiles[i].downloadCount) {
      // Runs from the bottom up, so that each slot is moved on before it is overwritten; the last
      // one drops out. With 7 in slot 1, a file with 100 moves the 7 to slot 2 and takes slot 1.
      for (int j = MAX_TOP_FILES; j > i; --j) topFiles[j] = std::move(topFiles[j - 1]);
      // The row text is built only for a file that earns a slot, and is kept there as a string
      // because the record is not kept.
      topFiles[i] = {downloadCount, topFileLine(listedFileOf(record))};
      return;
    }
  }
}

// The most an FL row takes: the fixed pieces, the two texts and the
// number, the description filled to its column.
constexpr size_t FILE_ROW_ROOM =
    32 + DIR_FILE_NAME.capacity + NUMBER_ROOM + DIR_DESCRIPTION.capacity + 55;

// The FL row of a file record, written at at.
char* putFileRow(char* at, const uint8_t* record) {
  auto text = [&](Field field) {
    // The length byte comes from the file and may claim more than the field holds; capping it at
    // the capacity keeps the view inside the field.
    size_t length = std::min<size_t>(record[field.offset], field.capacity);
    return std::string_view(reinterpret_cast<const char*>(record + field.offset + 1), length);
  };
  putColour(at, 4);
  putChar(at, BOX_VERTICAL);
  putColour(at, 5);
  putText(at, text(DIR_FILE_NAME));
  putColour(at, 4);
  putChar(at, BOX_VERTICAL);
  putColour(at, 2);
  putNumber(at, kilobytesOf(getInteger(record, DIR_SIZE_BLOCKS)), 4);
  putColour(at, 4);
  putChar(at, BOX_VERTICAL);
  putColour(at, 3);
  // Marks where the column starts, so that fillFrom can measure what has been written since.
  const char* description = at;
  putText(at, text(DIR_DESCRIPTION));
  // Written before the filling, so a space follows even a description that overruns the column: 60
  // characters become 61, while "First file" is filled to 55.
  putChar(at, ' ');
  fillFrom(at, description, 55);
  putColour(at, 4);
  putChar(at, BOX_VERTICAL);
  return at;
}

}  // namespace

void writeFileList(const BulletinPaths& paths, BulletinInputs& inputs, const std::string& fileName,
                   const std::string& header) {
  // The top downloads are ranked on the way, for a TD bulletin after this.
  clearTopFiles();
  // Lowered while topFiles is incomplete and raised again only at the end of this function.
  inputs.topFilesRanked = false;
  setForegroundColour(LIGHT_BLUE);
  writeText("...");
  RecordFile areas;
  checkIo(openRecordFile(areas, areaFilePath(paths), FILE_AREA_RECORD_SIZE, OpenAccess::ReadOnly));
  BulletinFile bulletin;
  createBulletinFile(bulletin, paths.ansiPath + fileName);
  writeBulletinLine(bulletin, colourCode(3) + header);
  std::array<uint8_t, FILE_AREA_RECORD_SIZE> area;
  while (!atEndOfRecords(areas)) {
    checkIo(readRecord(areas, area.data()));
    writeBulletinLine(bulletin);
    writeBulletinLine(bulletin, colourCode(5) + getPString(area.data(), FA_AREA_NAME));
    writeBulletinLine(
        bulletin, colourCode(4) + boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT, {12, 4, 55}));
    forEachListedFile(paths, area.data(), [&](const uint8_t* record) {
      // The row is composed directly in the room the bulletin file hands out, and the returned end
      // pointer tells endBulletinLine how much was used. FILE_ROW_ROOM must therefore cover the
      // longest row.
      endBulletinLine(bulletin, putFileRow(beginBulletinLine(bulletin, FILE_ROW_ROOM), record));
      rankTopFile(record);
    });
    writeBulletinLine(bulletin, colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP,
                                                        BOX_BOTTOM_RIGHT, {12, 4, 55}));
  }
  closeBulletinFile(bulletin);
  checkIo(closeRecordFile(areas));
  inputs.topFilesRanked = true;
}

void writeTopDownloads(const BulletinPaths& paths, BulletinInputs& inputs,
                       const std::string& fileName, const std::string& header, int userCount) {
  // A complete ranking is kept; anything else is cleared so that no file is counted twice.
  if (!inputs.topFilesRanked) clearTopFiles();
  setForegroundColour(LIGHT_BLUE);
  writeText("...");
  RecordFile areas;
  // Opened even when the ranking is reused, so a uploads.dat that cannot be opened is an error in
  // either case.
  checkIo(openRecordFile(areas, areaFilePath(paths), FILE_AREA_RECORD_SIZE, OpenAccess::ReadOnly));
  BulletinFile bulletin;
  createBulletinFile(bulletin, paths.ansiPath + fileName);
  writeBulletinLine(bulletin, colourCode(3) + header);
  flushBulletinFile(bulletin);
  std::array<uint8_t, FILE_AREA_RECORD_SIZE> area;
  // The flag does not change inside the loop: it either skips the loop altogether or lets it run
  // over all areas.
  while (!inputs.topFilesRanked && !atEndOfRecords(areas)) {
    checkIo(readRecord(areas, area.data()));
    forEachListedFile(paths, area.data(), rankTopFile);
  }
  inputs.topFilesRanked = true;
  writeBulletinLine(bulletin, colourCode(4) + " File Name    D-L's   Description");
  writeBulletinLine(
      bulletin, colourCode(4) + boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT, {12, 5, 58}));
  // Slots without a file hold an empty line and print as blank rows, so a count of 5 with three
  // ranked files gives two blank rows. A count of zero or less gives none, and one above 20 stops
  // at 20.
  for (int i = 1; i <= userCount && i <= MAX_TOP_FILES; ++i) {
    writeBulletinLine(bulletin, topFiles[i].line);
  }
  writeBulletinLine(bulletin, colourCode(4) + boxRule(BOX_BOTTOM_LEFT, BOX_TEE_UP, BOX_BOTTOM_RIGHT,
                                                      {12, 5, 58}));
  closeBulletinFile(bulletin);
  checkIo(closeRecordFile(areas));
}
