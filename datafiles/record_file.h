// Record files: fixed-size records with no header, record k at byte offset
// k x record size. Operations run under the caller's I/O checking
// (platform/io_check.h): with checking on a failure is the run-time error,
// with checking off its DOS error number is returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_files.h"

struct RecordFile {
  DosFile file;
  size_t recordSize = 0;
};

// Creates (truncates) the file, opened for reading and writing.
int createRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize);
// Opens an existing file for reading and writing (the DOS Reset of a typed
// file), or read-only with access ReadOnly.
int openRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize,
                   OpenAccess access = OpenAccess::ReadWrite);
int seekRecord(RecordFile& records, int64_t recordNumber);
// Reads one whole record; a short or missing record is error 100 (read past
// the end), as the DOS run-time library reports it.
int readRecord(RecordFile& records, uint8_t* record);
int writeRecord(RecordFile& records, const uint8_t* record);
// Whole records in the file (a trailing partial record does not count).
int countRecords(RecordFile& records, int64_t& count);
// True when the position is at or past the last whole record.
bool atEndOfRecords(RecordFile& records);
int closeRecordFile(RecordFile& records);

// A file of one record: creates (truncates) dosPath, writes record as record
// 0 of recordSize bytes and closes it, each step under the caller's
// checking. Most default files of an installation are written this way.
void writeSingleRecordFile(std::string_view dosPath, const uint8_t* record, size_t recordSize);
