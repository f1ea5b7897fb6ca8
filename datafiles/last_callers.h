// laston.dat: the list of last callers, ten 72-byte LastCallerRecords.
// SETUP fills it with "Talvenor Support"; only record 0 has 0 in its first
// integer, the others -1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"

constexpr size_t LAST_CALLER_RECORD_SIZE = 72;
constexpr size_t LAST_CALLER_COUNT = 10;

constexpr size_t LC_INTEGER_0 = 0;
constexpr size_t LC_CALLER_NAME_CAPACITY = 36;
constexpr Field LC_CALLER_NAME{2, LC_CALLER_NAME_CAPACITY};  // PString 36
constexpr size_t LC_WORD_39 = 39;
constexpr size_t LC_TEXT_41_CAPACITY = 30;
constexpr Field LC_TEXT_41{41, LC_TEXT_41_CAPACITY};  // PString 30
static_assert(LC_TEXT_41.offset + LC_TEXT_41.capacity + 1 == LAST_CALLER_RECORD_SIZE);

struct LastCallerRecord {
  std::array<uint8_t, LAST_CALLER_RECORD_SIZE> bytes{};
};

// Creates "laston.dat" in the current directory with ten records, under
// I/O checking.
void writeLastCallers();
