/*
 * Reads the fields of file areas and their list entries, and writes the starting files of the
 * download section. The two default areas come from one table: a row is turned into a record, and
 * the records are written in row order, so that record number and stored index agree.
 */
#include "datafiles/file_areas.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

std::string fileAreaName(const FileAreaRecord& area) {
  return getPString(area.bytes.data(), FA_AREA_NAME);
}
std::string fileAreaListName(const FileAreaRecord& area) {
  return getPString(area.bytes.data(), FA_LIST_NAME);
}
std::string dirFileName(const DirFileRecord& file) {
  return getPString(file.bytes.data(), DIR_FILE_NAME);
}
std::string dirFileDescription(const DirFileRecord& file) {
  return getPString(file.bytes.data(), DIR_DESCRIPTION);
}
int16_t dirFileDownloadCount(const DirFileRecord& file) {
  return getInteger(file.bytes.data(), DIR_DOWNLOAD_COUNT);
}
int16_t dirFileSizeBlocks(const DirFileRecord& file) {
  return getInteger(file.bytes.data(), DIR_SIZE_BLOCKS);
}

namespace {

struct DefaultFileArea {
  const char* areaName;
  const char* listName;
  const char* pathSuffix;
  const char* access164;
  const char* access206;
};

// The row number is also the area index stored in the record. Each suffix brings its own leading
// backslash, since the start directory is joined as it stands.
constexpr DefaultFileArea DEFAULT_FILE_AREAS[] = {
    {"SysOp directory", "SYSOP", "\\FILES\\SYSOP\\", "s255d255", "s255"},
    {"Miscellaneous", "MISC", "\\FILES\\MISC\\", "d30", ""},
};

}  // namespace

// areaIndex picks the table row directly and must be 0 or 1.
FileAreaRecord buildDefaultFileArea(int areaIndex, std::string_view startDirectory) {
  const DefaultFileArea& d = DEFAULT_FILE_AREAS[areaIndex];
  FileAreaRecord area;
  uint8_t* a = area.bytes.data();
  // "C:\BBS" and row 0 give "C:\BBS\FILES\SYSOP\". The same text goes into both path fields, where
  // putPString cuts it to 40 characters.
  std::string path = std::string(startDirectory) + d.pathSuffix;
  putPString(a, FA_AREA_NAME, d.areaName);
  putPString(a, FA_LIST_NAME, d.listName);
  putPString(a, FA_PATH_54, path);
  putPString(a, FA_PATH_95, path);
  putWord(a, FA_WORD_136, 2000);
  putByte(a, FA_BYTE_159, 1);
  putByte(a, FA_BYTE_160, 1);
  putPString(a, FA_ACCESS_164, d.access164);
  putPString(a, FA_ACCESS_206, d.access206);
  putLong(a, FA_INDEX_227, areaIndex);
  return area;
}

void writeDefaultAreas(std::string_view startDirectory) {
  RecordFile records;
  checkIo(createRecordFile(records, "uploads.dat", FILE_AREA_RECORD_SIZE));
  for (int k = 0; k < 2; ++k) {
    FileAreaRecord area = buildDefaultFileArea(k, startDirectory);
    checkIo(writeRecord(records, area.bytes.data()));
  }
  checkIo(closeRecordFile(records));
}

// The list name is used as passed, without a change of case: "misc" gives "misc.DIR".
void writeEmptyDirFile(std::string_view listName) {
  DirFileRecord placeholder;
  writeSingleRecordFile(std::string(listName) + ".DIR", placeholder.bytes.data(),
                        DIR_FILE_RECORD_SIZE);
}
