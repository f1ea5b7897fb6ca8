/*
 * Writes the two starting events through one shared buffer, so the order of the field writes and
 * of the two record writes decides what each record holds.
 */
#include "datafiles/events.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

void writeEventsDat() {
  EventRecord event;
  uint8_t* e = event.bytes.data();
  RecordFile records;
  checkIo(createRecordFile(records, "events.dat", EVENT_RECORD_SIZE));

  putByte(e, EV_BYTE_0, 1);
  putPString(e, EV_EVENT_NAME, "Pack message bases");
  putByte(e, EV_EVENT_KIND, 'P');
  putPString(e, EV_EVENT_COMMAND, "");
  putWord(e, EV_WORD_54, 0);
  putWord(e, EV_WORD_56, 240);
  putByte(e, EV_BYTE_58, 1);
  putWord(e, EV_WORD_59, 1);
  putByte(e, EV_BYTE_61, 127);
  putByte(e, EV_BYTE_62, 0);
  checkIo(writeRecord(records, e));

  // The second event changes the first in the same buffer.
  putByte(e, EV_BYTE_0, 0);
  putPString(e, EV_EVENT_NAME, "Nightly events");
  putByte(e, EV_EVENT_KIND, 'D');
  putPString(e, EV_EVENT_COMMAND, "night.bat");
  putWord(e, EV_WORD_54, 1);
  putWord(e, EV_WORD_56, 241);
  // The bytes from 58 to 62 are not set again, so this record repeats the first event's values
  // there.
  checkIo(writeRecord(records, e));

  checkIo(closeRecordFile(records));
}
