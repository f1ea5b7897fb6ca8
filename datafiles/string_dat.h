// string.dat: one 236-byte record of display strings of the BBS (the
// anonymous-name text, the words for yes and no, the aborted text and a
// name in quotes). Not to be confused with STRINGS.DAT, the string table
// (strings_dat.h). The "|08" pairs are colour codes of the BBS, stored as
// plain characters; 0xC4 is the CP437 horizontal line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"

constexpr size_t STRING_DAT_SIZE = 236;

constexpr size_t SD_BYTE_0 = 0;
constexpr size_t SD_TEXT_CAPACITY = 80;
constexpr Field SD_ANONYMOUS_TEXT{1, SD_TEXT_CAPACITY};  // PString 80
constexpr size_t SD_WORD_CAPACITY = 10;
constexpr Field SD_YES_WORD{82, SD_WORD_CAPACITY};       // PString 10
constexpr Field SD_NO_WORD{93, SD_WORD_CAPACITY};        // PString 10
constexpr Field SD_ABORTED_TEXT{104, SD_TEXT_CAPACITY};  // PString 80
constexpr size_t SD_QUOTED_NAME_CAPACITY = 50;
constexpr Field SD_QUOTED_NAME{185, SD_QUOTED_NAME_CAPACITY};  // PString 50
static_assert(SD_QUOTED_NAME.offset + SD_QUOTED_NAME.capacity + 1 == STRING_DAT_SIZE);

struct StringDatRecord {
  std::array<uint8_t, STRING_DAT_SIZE> bytes{};
};

StringDatRecord buildDefaultStringDat();
// Creates "string.dat" in the current directory with the default record,
// under I/O checking.
void writeStringDat();
