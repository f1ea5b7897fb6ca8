/*
 * Writes the ten starting caller records from one buffer, changing only the leading integer
 * between writes.
 */
#include "datafiles/last_callers.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

void writeLastCallers() {
  LastCallerRecord caller;
  uint8_t* c = caller.bytes.data();
  putPString(c, LC_CALLER_NAME, "Talvenor Support");
  putPString(c, LC_TEXT_41, " ");
  RecordFile records;
  checkIo(createRecordFile(records, "laston.dat", LAST_CALLER_RECORD_SIZE));
  for (size_t k = 0; k < LAST_CALLER_COUNT; ++k) {
    // Set on each pass because the buffer is reused: 0 for record 0, then -1.
    putInteger(c, LC_INTEGER_0, k == 0 ? 0 : -1);
    checkIo(writeRecord(records, c));
  }
  checkIo(closeRecordFile(records));
}
