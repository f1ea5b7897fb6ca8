/*
 * Fills the record of display strings with its defaults and writes it as a file of one record.
 */
#include "datafiles/string_dat.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"

StringDatRecord buildDefaultStringDat() {
  StringDatRecord strings;
  uint8_t* s = strings.bytes.data();
  putByte(s, SD_BYTE_0, 0xE1);
  // A \x escape takes in every hex digit that follows; here [ or | ends it.
  putPString(s, SD_ANONYMOUS_TEXT, "|08\xC4[|15Anonymous|08]\xC4");
  putPString(s, SD_YES_WORD, "Yes");
  putPString(s, SD_NO_WORD, "No");
  putPString(s, SD_ABORTED_TEXT, "|08\xC4|15Aborted|08\xC4");
  putPString(s, SD_QUOTED_NAME, "\"Ysla\"");
  return strings;
}

void writeStringDat() {
  StringDatRecord strings = buildDefaultStringDat();
  writeSingleRecordFile("string.dat", strings.bytes.data(), STRING_DAT_SIZE);
}
