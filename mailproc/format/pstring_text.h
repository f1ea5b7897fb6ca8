// Stored texts of the message areas (and the paths of STATUS.DAT) may
// carry the BBS's colour codes: a byte 3 or a "^", each followed by a
// colour digit (a byte 0-9 or a character "0"-"9"). The mail processor
// works with the plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"

// Whether c follows a colour code character (^C or "^") as its colour: a
// byte 0-9 or a digit "0"-"9".
bool isColourDigit(unsigned char c);

// The plain text of a text with colour codes: each code is dropped with
// its digit. A code character that is the last character, or that is not
// followed by a digit, stays as it is.
std::string withoutColourCodes(std::string_view text);

// The plain text of the PString field at offset (capacity bytes of text
// behind the length byte). A length byte above the capacity (a damaged
// file) counts as the capacity.
std::string fromPString(const uint8_t* record, size_t offset, size_t capacity);
inline std::string fromPString(const uint8_t* record, Field field) {
  return fromPString(record, field.offset, field.capacity);
}
