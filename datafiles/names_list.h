// names.lst: the user names of the BBS with their user numbers, one 39-byte
// NameListRecord each. Like user.lst, record 0 is a copy of the system
// operator's entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"

constexpr size_t NAME_LIST_RECORD_SIZE = 39;

constexpr size_t NL_USER_NAME_CAPACITY = 36;
constexpr Field NL_USER_NAME{0, NL_USER_NAME_CAPACITY};  // PString 36
constexpr size_t NL_USER_NUMBER = 37;                    // word

struct NameListRecord {
  std::array<uint8_t, NAME_LIST_RECORD_SIZE> bytes{};
};

NameListRecord buildDefaultNameListRecord();
// Creates "names.lst" in the current directory and writes the SYSOP entry
// at record 0 and at record 1, under I/O checking.
void writeNamesList();
