/*
 * Writes names.lst with the same record twice, SYSOP as user 1, and passes the result of each file
 * step to checkIo.
 */
#include "datafiles/names_list.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

NameListRecord buildDefaultNameListRecord() {
  NameListRecord entry;
  putPString(entry.bytes.data(), NL_USER_NAME, "SYSOP");
  putWord(entry.bytes.data(), NL_USER_NUMBER, 1);
  return entry;
}

void writeNamesList() {
  NameListRecord entry = buildDefaultNameListRecord();
  RecordFile records;
  checkIo(createRecordFile(records, "names.lst", NAME_LIST_RECORD_SIZE));
  for (int k = 0; k < 2; ++k) {
    // Positions count from 0, so the records land at 0 and 1.
    checkIo(seekRecord(records, k));
    checkIo(writeRecord(records, entry.bytes.data()));
  }
  checkIo(closeRecordFile(records));
}
