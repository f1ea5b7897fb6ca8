// events.dat: the scheduled events of the BBS, one 63-byte EventRecord
// each.
//
// SETUP builds its two events in one buffer, the second by changing fields
// of the first, so the bytes behind the second's shorter name still hold
// the tail of the first ("ases" of "Pack message bases" at 16..19). The
// BBS ignores them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/bytes.h"

constexpr size_t EVENT_RECORD_SIZE = 63;

constexpr size_t EV_BYTE_0 = 0;
constexpr size_t EV_EVENT_NAME_CAPACITY = 30;
constexpr Field EV_EVENT_NAME{1, EV_EVENT_NAME_CAPACITY};  // PString 30
constexpr size_t EV_EVENT_KIND = 32;                       // character
constexpr size_t EV_EVENT_COMMAND_CAPACITY = 20;
constexpr Field EV_EVENT_COMMAND{33, EV_EVENT_COMMAND_CAPACITY};  // PString 20, a batch file name
constexpr size_t EV_WORD_54 = 54;
constexpr size_t EV_WORD_56 = 56;
constexpr size_t EV_BYTE_58 = 58;
constexpr size_t EV_WORD_59 = 59;
constexpr size_t EV_BYTE_61 = 61;
constexpr size_t EV_BYTE_62 = 62;

struct EventRecord {
  std::array<uint8_t, EVENT_RECORD_SIZE> bytes{};
};

// Creates "events.dat" in the current directory with SETUP's two events,
// under I/O checking.
void writeEventsDat();
