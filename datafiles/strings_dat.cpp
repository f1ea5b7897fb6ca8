#include "datafiles/strings_dat.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

void putStringTableText(uint8_t* record, std::string_view text) {
  putPString(record, 0, STRING_TABLE_TEXT_CAPACITY, text);
}

namespace {

// A write of 256 records (64 KiB) at a time: a table of 32768 strings is
// 128 writes instead of an open, seek, write and close per string.
constexpr size_t HELD_RECORDS = 256;

}  // namespace

void writeStringRecord(StringTableWriter& writer, int stringNumber, const uint8_t* record) {
  if (!writer.open) {
    if (!openRecordFile(writer.table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE).ok())
      checkIo(createRecordFile(writer.table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE));
    writer.open = true;
    writer.held.reserve(HELD_RECORDS * STRING_TABLE_RECORD_SIZE);
  }
  if (writer.held.empty()) writer.firstHeld = stringNumber;
  writer.held.insert(writer.held.end(), record, record + STRING_TABLE_RECORD_SIZE);
  if (writer.held.size() >= HELD_RECORDS * STRING_TABLE_RECORD_SIZE) flushStringTable(writer);
}

void flushStringTable(StringTableWriter& writer) {
  if (!writer.open || writer.held.empty()) return;
  checkIo(seekRecord(writer.table, writer.firstHeld));
  size_t written = 0;
  checkIo(dosWrite(writer.table.file, writer.held.data(), writer.held.size(), written));
  writer.held.clear();
}

void closeStringTable(StringTableWriter& writer) {
  if (!writer.open) return;
  flushStringTable(writer);
  writer.open = false;
  checkIo(closeRecordFile(writer.table));
}
