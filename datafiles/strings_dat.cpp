#include "datafiles/strings_dat.h"

#include "datafiles/bytes.h"
#include "platform/io_check.h"

void putStringTableText(uint8_t* record, std::string_view text) {
  putPString(record, 0, STRING_TABLE_TEXT_CAPACITY, text);
}

void writeStringRecord(StringTableWriter& writer, int stringNumber, const uint8_t* record) {
  if (!writer.begun) {
    checkIo(createRecordFile(writer.table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE, OldTail::Keep));
    writer.begun = true;
  }
  checkIo(seekRecord(writer.table, stringNumber));
  checkIo(writeRecord(writer.table, record));
}

void finishStringTable(StringTableWriter& writer) {
  if (writer.begun) checkIo(closeRecordFile(writer.table));
  writer.begun = false;
}
