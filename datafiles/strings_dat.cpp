#include "datafiles/strings_dat.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

void putStringTableText(uint8_t* record, std::string_view text) {
  putPString(record, 0, STRING_TABLE_TEXT_CAPACITY, text);
}

void writeStringRecord(int stringNumber, const uint8_t* record) {
  RecordFile table;
  int openError;
  {
    IoCheckOff unchecked;
    openError = openRecordFile(table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE);
  }
  if (openError) createRecordFile(table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE);
  seekRecord(table, stringNumber);
  writeRecord(table, record);
  closeRecordFile(table);
}
