/*
 * Builds the short message record, a dated note and a word of 1 behind the text field with the
 * other bytes zero, and writes it as a file of one record.
 */
#include "datafiles/short_message.h"

#include "datafiles/bytes.h"
#include "datafiles/date_text.h"
#include "datafiles/record_file.h"

ShortMessageRecord buildDefaultShortMessage(const DosDateTime& now) {
  ShortMessageRecord message;
  putPString(message.bytes.data(), SM_MESSAGE_TEXT,
             "Talvenor system initialized on " + dateText(now) + " at " + timeText(now) + ".");
  putWord(message.bytes.data(), SM_WORD_161, 1);
  return message;
}

void writeShortMessage(const DosDateTime& now) {
  ShortMessageRecord message = buildDefaultShortMessage(now);
  writeSingleRecordFile("shortmsg.dat", message.bytes.data(), SHORT_MESSAGE_RECORD_SIZE);
}
