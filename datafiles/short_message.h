// shortmsg.dat: one 163-byte ShortMessageRecord, the short message the BBS
// shows; SETUP leaves a note of when the system was initialized.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"
#include "platform/clock.h"

constexpr size_t SHORT_MESSAGE_RECORD_SIZE = 163;

constexpr size_t SM_MESSAGE_TEXT_CAPACITY = 160;
constexpr Field SM_MESSAGE_TEXT{0, SM_MESSAGE_TEXT_CAPACITY};  // PString 160
constexpr size_t SM_WORD_161 = 161;

struct ShortMessageRecord {
  std::array<uint8_t, SHORT_MESSAGE_RECORD_SIZE> bytes{};
};

// "Talvenor system initialized on mm/dd/yy at hh:mm:ss."
ShortMessageRecord buildDefaultShortMessage(const DosDateTime& now);
// Creates "shortmsg.dat" in the current directory, under I/O checking.
void writeShortMessage(const DosDateTime& now);
