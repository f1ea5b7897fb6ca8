/*
 * Writes the string table through a buffer: records gather in memory, go out in blocks, and the
 * finished table then replaces the old one.
 */
#include "datafiles/strings_dat.h"

#include "datafiles/bytes.h"
#include "platform/io_check.h"

void putStringTableText(uint8_t* record, std::string_view text) {
  putPString(record, 0, STRING_TABLE_TEXT_CAPACITY, text);
}

namespace {

// A write of 256 records (64 KiB) at a time: a table of 32768 strings is
// 128 writes instead of a seek and a write per string.
constexpr size_t HELD_RECORDS = 256;

void writeHeldRecords(StringTableWriter& writer) {
  if (writer.held.empty()) return;
  checkIo(seekRecord(writer.table, writer.firstHeld));
  size_t written = 0;
  checkIo(dosWrite(writer.table.file, writer.held.data(), writer.held.size(), written));
  writer.held.clear();
}

}  // namespace

void writeStringRecord(StringTableWriter& writer, int stringNumber, const uint8_t* record) {
  if (!writer.begun) {
    checkIo(createRecordFile(writer.table, "STRINGS.DAT", STRING_TABLE_RECORD_SIZE, OldTail::Keep));
    writer.begun = true;
    writer.held.reserve(HELD_RECORDS * STRING_TABLE_RECORD_SIZE);
  }
  // Only the first number of a block is kept, so the records that follow in it must have
  // consecutive numbers.
  if (writer.held.empty()) writer.firstHeld = stringNumber;
  writer.held.insert(writer.held.end(), record, record + STRING_TABLE_RECORD_SIZE);
  if (writer.held.size() >= HELD_RECORDS * STRING_TABLE_RECORD_SIZE) writeHeldRecords(writer);
}

void finishStringTable(StringTableWriter& writer) {
  // Without a single record no new table was begun, and the old one stays.
  if (!writer.begun) return;
  // The last, partly filled block must be out before the close puts the table in place.
  writeHeldRecords(writer);
  writer.begun = false;
  checkIo(closeRecordFile(writer.table));
}
