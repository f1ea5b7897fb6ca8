#include "datafiles/record_file.h"

#include "platform/dos_errors.h"
#include "platform/io_check.h"

int createRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize) {
  records.recordSize = recordSize;
  return dosCreate(records.file, dosPath);
}

int openRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize,
                   OpenAccess access) {
  records.recordSize = recordSize;
  return dosOpen(records.file, dosPath, access);
}

int seekRecord(RecordFile& records, int64_t recordNumber) {
  return dosSeek(records.file, recordNumber * static_cast<int64_t>(records.recordSize));
}

int readRecord(RecordFile& records, uint8_t* record) {
  size_t got = 0;
  if (int error = dosRead(records.file, record, records.recordSize, got)) return error;
  if (got < records.recordSize) {
    // Leave the position where the record began, as a failed read does.
    int64_t position = 0;
    {
      IoCheckOff quiet;
      if (dosTell(records.file, position) == 0)
        dosSeek(records.file, position - static_cast<int64_t>(got));
    }
    return ioFailure(DOS_READ_PAST_END, "read record", records.file.hostPath, "read past the end");
  }
  return 0;
}

int writeRecord(RecordFile& records, const uint8_t* record) {
  size_t written = 0;
  return dosWrite(records.file, record, records.recordSize, written);
}

int countRecords(RecordFile& records, int64_t& count) {
  int64_t size = 0;
  if (int error = dosFileSize(records.file, size)) return error;
  count = records.recordSize ? size / static_cast<int64_t>(records.recordSize) : 0;
  return 0;
}

bool atEndOfRecords(RecordFile& records) {
  IoCheckOff quiet;
  int64_t size = 0, position = 0;
  if (dosFileSize(records.file, size) || dosTell(records.file, position)) return true;
  return position + static_cast<int64_t>(records.recordSize) > size;
}

int closeRecordFile(RecordFile& records) {
  return dosClose(records.file);
}

void writeSingleRecordFile(std::string_view dosPath, const uint8_t* record, size_t recordSize) {
  RecordFile records;
  createRecordFile(records, dosPath, recordSize);
  writeRecord(records, record);
  closeRecordFile(records);
}
