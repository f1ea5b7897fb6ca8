// modem.dat: one 246-byte ModemRecord, the serial port and Hayes modem
// settings of the BBS. Read only by the BBS program; SETUP writes defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"

constexpr size_t MODEM_RECORD_SIZE = 246;

constexpr size_t MODEM_LINE_RATE = 0;  // long
constexpr size_t MODEM_BYTE_4 = 4;
constexpr size_t MODEM_INIT_COMMAND_CAPACITY = 80;
constexpr Field MODEM_INIT_COMMAND{5, MODEM_INIT_COMMAND_CAPACITY};  // PString 80
constexpr size_t MODEM_COMMAND_CAPACITY = 40;
constexpr Field MODEM_ANSWER_COMMAND{86, MODEM_COMMAND_CAPACITY};     // PString 40
constexpr Field MODEM_HANG_UP_COMMAND{127, MODEM_COMMAND_CAPACITY};   // PString 40
constexpr Field MODEM_OFF_HOOK_COMMAND{168, MODEM_COMMAND_CAPACITY};  // PString 40
constexpr size_t MODEM_WORD_209 = 209;
constexpr size_t MODEM_SECOND_LINE_RATE = 211;  // long
constexpr size_t MODEM_BYTE_215 = 215;
constexpr size_t MODEM_WORD_216 = 216;
constexpr size_t MODEM_WORD_218 = 218;
constexpr size_t MODEM_WORD_220 = 220;
constexpr size_t MODEM_TABLE_ROW_1 = 222;  // 5 words
constexpr size_t MODEM_TABLE_ROW_2 = 232;  // 5 words
constexpr size_t MODEM_BYTE_242 = 242;
constexpr size_t MODEM_BYTE_243 = 243;
constexpr size_t MODEM_BYTE_244 = 244;
constexpr size_t MODEM_BYTE_245 = 245;

struct ModemRecord {
  std::array<uint8_t, MODEM_RECORD_SIZE> bytes{};
};

ModemRecord buildDefaultModemRecord();
// Creates "modem.dat" in the current directory, under I/O checking.
void writeModemDat();
