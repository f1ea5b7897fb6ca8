// macro.lst: one 964-byte MacroListRecord, four macro texts of up to 240
// characters each. SETUP writes them all empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t MACRO_LIST_RECORD_SIZE = 964;
constexpr size_t MACRO_COUNT = 4;
constexpr size_t MACRO_TEXT_CAPACITY = 240;
constexpr size_t MACRO_TEXT_SIZE = MACRO_TEXT_CAPACITY + 1;  // macro i at i x 241
static_assert(MACRO_COUNT * MACRO_TEXT_SIZE == MACRO_LIST_RECORD_SIZE);

struct MacroListRecord {
  std::array<uint8_t, MACRO_LIST_RECORD_SIZE> bytes{};
};

// Creates "macro.lst" in the current directory with four empty macros,
// under I/O checking.
void writeMacroList();
