// Reading a record file from its current position to the end in large
// blocks. The generators read every record of USER.LST and of each list
// file once per bulletin; a DOS read per record would make a run over a big
// user file cost several system calls per user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/record_file.h"

struct RecordScan {
  RecordFile* records = nullptr;
  std::vector<uint8_t> buffer;
  size_t start = 0;  // first unread byte in buffer
  size_t end = 0;    // bytes held in buffer
  bool exhausted = false;
};

// Starts at the file's current position. The block is the one the last
// finished scan gave back, so that a run over a hundred list files does not
// take fresh memory from the system for each.
void startRecordScan(RecordScan& scan, RecordFile& records);
// Gives the block back for the next scan.
void finishRecordScan(RecordScan& scan);
// The next whole record, or nullptr at the end of the file; a trailing
// partial record ends the file, as for a record-by-record reader. Read
// errors stop the program under I/O checking.
const uint8_t* nextScannedRecord(RecordScan& scan);
