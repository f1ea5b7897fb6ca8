// Writing the expected bytes of a data file by hand, from its record
// layout: the one set of byte writers behind every fixture, so a test
// catches a layout fault of the program's writers instead of repeating it.
// Numbers are little-endian as Turbo Pascal stores them; a PString is its
// length byte and the characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/bytes.h"

// Byte images of one field.
Bytes ps(std::string_view text);  // a PString as stored
Bytes le16(uint16_t value);
Bytes le32(uint32_t value);
// The little-endian 32-bit number at bytes[at].
uint32_t readLe32(const Bytes& bytes, size_t at);

// Writes bytes into a record at an offset; throws std::logic_error when
// they do not fit (a fixture fault).
void putBytes(Bytes& record, size_t offset, const Bytes& bytes);
void put16(Bytes& record, size_t offset, uint16_t value);
void put32(Bytes& record, size_t offset, uint32_t value);
// A PString field of the given capacity; a longer text is cut there, as
// the BBS cuts it.
void putPStringField(Bytes& record, size_t offset, size_t capacity, std::string_view text);
// A zero-padded text field of the given width (the *.MSG header texts).
void putZeroTextField(Bytes& record, size_t offset, size_t width, std::string_view text);

// The records one after the other, as a file holds them.
Bytes concatenated(const std::vector<Bytes>& records);
