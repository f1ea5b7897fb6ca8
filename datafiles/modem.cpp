/*
 * Builds the 246-byte default modem settings in memory, field by field at fixed offsets, and
 * writes them as modem.dat. The record starts out zeroed, so bytes without a value here, such as
 * 215, 244 and 245, go out as zero.
 */
#include "datafiles/modem.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"

ModemRecord buildDefaultModemRecord() {
  ModemRecord modem;
  uint8_t* m = modem.bytes.data();
  putLong(m, MODEM_LINE_RATE, 115200);
  putByte(m, MODEM_BYTE_4, 1);
  putPString(m, MODEM_INIT_COMMAND, "ATZ");
  putPString(m, MODEM_ANSWER_COMMAND, "ATA");
  putPString(m, MODEM_HANG_UP_COMMAND, "~~~+++~~~ATH0");
  putPString(m, MODEM_OFF_HOOK_COMMAND, "ATH1M0");
  putWord(m, MODEM_WORD_209, 30);
  putLong(m, MODEM_SECOND_LINE_RATE, 115200);
  putWord(m, MODEM_WORD_216, 3);
  putWord(m, MODEM_WORD_218, 6);
  putWord(m, MODEM_WORD_220, 7);
  const uint16_t rows[2][5] = {{1, 5, 10, 0, 13}, {0, 15, 16, 0, 17}};
  for (size_t i = 0; i < 5; ++i) {
    // A word takes two bytes, so row 1 fills 222 to 231 and row 2 starts right behind it.
    putWord(m, MODEM_TABLE_ROW_1 + 2 * i, rows[0][i]);
    putWord(m, MODEM_TABLE_ROW_2 + 2 * i, rows[1][i]);
  }
  putByte(m, MODEM_BYTE_242, 1);
  putByte(m, MODEM_BYTE_243, 1);
  return modem;
}

void writeModemDat() {
  ModemRecord modem = buildDefaultModemRecord();
  writeSingleRecordFile("modem.dat", modem.bytes.data(), MODEM_RECORD_SIZE);
}
