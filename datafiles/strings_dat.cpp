#include "datafiles/strings_dat.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

void putStringTableText(uint8_t* record, std::string_view text) {
  putPString(record, 0, STRING_TABLE_TEXT_CAPACITY, text);
}

void writeStringRecord(int stringNumber, const uint8_t* record) {
  RecordFile table;
  if (!openRecordFile(table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE).ok())
    checkIo(createRecordFile(table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE));
  checkIo(seekRecord(table, stringNumber));
  checkIo(writeRecord(table, record));
  checkIo(closeRecordFile(table));
}
