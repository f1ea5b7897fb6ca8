/*
 * Hands out records as pointers into one buffer, whose unread bytes lie between start and end, and
 * refills it when less than a whole record is left. A scan runs from startRecordScan through
 * nextScannedRecord until nullptr to finishRecordScan, which parks the buffer in spareBlock.
 */
#include "bullmake/record_scan.h"

#include <algorithm>
#include <cstring>

#include "platform/io_check.h"

namespace {

constexpr size_t SCAN_BLOCK_BYTES = 256 * 1024;

std::vector<uint8_t> spareBlock;

}  // namespace

void startRecordScan(RecordScan& scan, RecordFile& records) {
  scan.records = &records;
  if (scan.buffer.empty()) scan.buffer.swap(spareBlock);
  size_t recordsPerBlock = std::max<size_t>(1, SCAN_BLOCK_BYTES / records.recordSize);
  scan.buffer.resize(recordsPerBlock * records.recordSize);
  scan.start = scan.end = 0;
  scan.exhausted = false;
}

void finishRecordScan(RecordScan& scan) {
  spareBlock.swap(scan.buffer);
  scan.buffer.clear();
  scan.start = scan.end = 0;
}

const uint8_t* nextScannedRecord(RecordScan& scan) {
  size_t size = scan.records->recordSize;
  while (scan.end - scan.start < size) {
    if (scan.exhausted) return nullptr;
    size_t left = scan.end - scan.start;
    // The refill overwrites the block, so a returned record pointer holds only until the next
    // call.
    std::memmove(scan.buffer.data(), scan.buffer.data() + scan.start, left);
    scan.start = 0;
    scan.end = left;
    size_t got = 0;
    checkIo(dosRead(scan.records->file, scan.buffer.data() + left, scan.buffer.size() - left, got));
    if (got == 0) scan.exhausted = true;
    scan.end += got;
  }
  const uint8_t* record = scan.buffer.data() + scan.start;
  scan.start += size;
  return record;
}
