/*
 * Builds small byte strings for single values and lays them over a record of fixed size. The field
 * writers all go through putBytes, whose bounds check keeps a record from growing or being written
 * past its end.
 */
#include "testsupport/record_bytes.h"

#include <stdexcept>

// The length byte holds at most 255, so text must not be longer: "AB" gives 2, 'A', 'B'.
Bytes ps(std::string_view text) {
  Bytes bytes(1, static_cast<uint8_t>(text.size()));
  for (char c : text) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

Bytes le16(uint16_t value) {
  return Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

uint32_t readLe32(const Bytes& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

Bytes le32(uint32_t value) {
  return Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

void putBytes(Bytes& record, size_t offset, const Bytes& bytes) {
  // Subtracting after the first test avoids the overflow that offset plus size could have.
  if (offset > record.size() || bytes.size() > record.size() - offset)
    throw std::logic_error("fixture field at offset " + std::to_string(offset) +
                           " runs past the record of " + std::to_string(record.size()));
  record.replace(offset, bytes.size(), bytes);
}

void put16(Bytes& record, size_t offset, uint16_t value) {
  putBytes(record, offset, le16(value));
}

void put32(Bytes& record, size_t offset, uint32_t value) {
  putBytes(record, offset, le32(value));
}

// Capacity leaves out the length byte, so the field takes capacity + 1 bytes; those after a
// shorter text keep their old values.
void putPStringField(Bytes& record, size_t offset, size_t capacity, std::string_view text) {
  putBytes(record, offset, ps(text.substr(0, capacity)));
}

// Overwrites the whole width, and text that fills it has no closing zero.
void putZeroTextField(Bytes& record, size_t offset, size_t width, std::string_view text) {
  Bytes field(width, 0);
  for (size_t i = 0; i < text.size() && i < width; ++i) field[i] = static_cast<uint8_t>(text[i]);
  putBytes(record, offset, field);
}

Bytes concatenated(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& record : records) all += record;
  return all;
}
