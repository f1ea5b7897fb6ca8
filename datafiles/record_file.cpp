/*
 * Gives access to files of fixed-size records on top of the DOS file calls. A file is created or
 * opened with its record size, which later seeks, reads, writes and counts all rely on, and is
 * then closed. Creating and closing belong together, because a created file takes the old one's
 * place only at the close.
 */
#include "datafiles/record_file.h"

#include "platform/dos_errors.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

DosResult createRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize,
                           OldTail tail) {
  records.recordSize = recordSize;
  return dosBeginReplace(records.file, dosPath, tail);
}

DosResult openRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize,
                         OpenAccess access) {
  records.recordSize = recordSize;
  return dosOpen(records.file, dosPath, access);
}

DosResult seekRecord(RecordFile& records, int64_t recordNumber) {
  // The product is formed in 64 bits; record 3 of a file with 256-byte records starts at 768.
  return dosSeek(records.file, recordNumber * static_cast<int64_t>(records.recordSize));
}

DosResult readRecord(RecordFile& records, uint8_t* record) {
  size_t got = 0;
  if (DosResult read = dosRead(records.file, record, records.recordSize, got); !read.ok())
    return read;
  if (got < records.recordSize) {
    // Leave the position where the record began, as a failed read does;
    // should that fail too, the read past the end is still what is reported.
    int64_t position = 0;
    DosResult back = dosTell(records.file, position);
    // If 100 bytes came from offset 512, the position is now 612 and goes back to 512.
    if (back.ok()) back = dosSeek(records.file, position - static_cast<int64_t>(got));
    return DosResult{DOS_READ_PAST_END, "read record", records.file.hostPath, "read past the end"};
  }
  return {};
}

DosResult writeRecord(RecordFile& records, const uint8_t* record) {
  size_t written = 0;
  return dosWrite(records.file, record, records.recordSize, written);
}

DosResult countRecords(RecordFile& records, int64_t& count) {
  int64_t size = 0;
  if (DosResult sized = dosFileSize(records.file, size); !sized.ok()) return sized;
  // A record size of 0 counts as no records, which also avoids a division by zero.
  count = records.recordSize ? size / static_cast<int64_t>(records.recordSize) : 0;
  return {};
}

bool atEndOfRecords(RecordFile& records) {
  int64_t size = 0, position = 0;
  // If size or position can't be had, the answer is the end, so a loop that reads until then
  // stops.
  if (!dosFileSize(records.file, size).ok() || !dosTell(records.file, position).ok()) return true;
  // In a file of 600 bytes with 256-byte records, position 256 still has a whole record (512), but
  // position 512 does not (768).
  return position + static_cast<int64_t>(records.recordSize) > size;
}

DosResult closeRecordFile(RecordFile& records) {
  if (isPendingReplacement(records.file)) return dosCommitReplace(records.file);
  return dosClose(records.file);
}

void writeSingleRecordFile(std::string_view dosPath, const uint8_t* record, size_t recordSize) {
  RecordFile records;
  checkIo(createRecordFile(records, dosPath, recordSize));
  checkIo(writeRecord(records, record));
  checkIo(closeRecordFile(records));
}
