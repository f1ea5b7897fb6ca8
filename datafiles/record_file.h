// Record files: fixed-size records with no header, record k at byte offset
// k x record size. Each operation returns its DosResult; a checked program
// hands it to checkIo (platform/io_check.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/dos_replace.h"

struct RecordFile {
  DosFile file;
  size_t recordSize = 0;
};

// Creates the file anew, opened for reading and writing: the records go
// into a replacement (platform/dos_replace.h) that closeRecordFile puts in
// place of the old file, which a reader finds whole until then. With
// OldTail::Keep the old file's records behind the last one written stay.
DosResult createRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize,
                           OldTail tail = OldTail::Drop);
// Opens an existing file for reading and writing (the DOS Reset of a typed
// file), or read-only with access ReadOnly.
DosResult openRecordFile(RecordFile& records, std::string_view dosPath, size_t recordSize,
                         OpenAccess access = OpenAccess::ReadWrite);
DosResult seekRecord(RecordFile& records, int64_t recordNumber);
// Reads one whole record; a short or missing record is error 100 (read past
// the end), as the DOS run-time library reports it.
DosResult readRecord(RecordFile& records, uint8_t* record);
DosResult writeRecord(RecordFile& records, const uint8_t* record);
// Whole records in the file (a trailing partial record does not count).
DosResult countRecords(RecordFile& records, int64_t& count);
// True when the position is at or past the last whole record.
bool atEndOfRecords(RecordFile& records);
// Closes the file; a file made by createRecordFile replaces the old one now.
DosResult closeRecordFile(RecordFile& records);

// A file of one record: creates dosPath anew, writes record as record
// 0 of recordSize bytes and closes it; a failed step stops the program with
// the run-time error. Most default files of an installation are written
// this way.
void writeSingleRecordFile(std::string_view dosPath, const uint8_t* record, size_t recordSize);
