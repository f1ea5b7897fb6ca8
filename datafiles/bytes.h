// Little-endian field codecs over record buffers. Every data file of the BBS
// is a sequence of fixed-size records whose fields sit at fixed offsets; a
// record lives in memory as its bytes, and fields are read and written in
// place through these helpers, never through a struct laid over the bytes.
//
//   byte     8 bits            word     16 bits unsigned
//   integer  16 bits signed    long     32 bits signed (also read unsigned)
//   Boolean  one byte 0 or 1
//   PString  capacity N: N+1 bytes, length byte then the characters
//   set      element e is bit (e mod 8) of byte (e div 8 - b), b the first
//            byte the set covers
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Bytes = std::basic_string<uint8_t>;

inline uint8_t getByte(const uint8_t* record, size_t offset) {
  return record[offset];
}
inline void putByte(uint8_t* record, size_t offset, uint8_t value) {
  record[offset] = value;
}

inline uint16_t getWord(const uint8_t* record, size_t offset) {
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}
inline void putWord(uint8_t* record, size_t offset, uint16_t value) {
  record[offset] = static_cast<uint8_t>(value);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline int16_t getInteger(const uint8_t* record, size_t offset) {
  return static_cast<int16_t>(getWord(record, offset));
}
inline void putInteger(uint8_t* record, size_t offset, int16_t value) {
  putWord(record, offset, static_cast<uint16_t>(value));
}

inline uint32_t getUnsignedLong(const uint8_t* record, size_t offset) {
  return static_cast<uint32_t>(record[offset]) | (static_cast<uint32_t>(record[offset + 1]) << 8) |
         (static_cast<uint32_t>(record[offset + 2]) << 16) |
         (static_cast<uint32_t>(record[offset + 3]) << 24);
}
inline void putUnsignedLong(uint8_t* record, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline int32_t getLong(const uint8_t* record, size_t offset) {
  return static_cast<int32_t>(getUnsignedLong(record, offset));
}
inline void putLong(uint8_t* record, size_t offset, int32_t value) {
  putUnsignedLong(record, offset, static_cast<uint32_t>(value));
}

inline bool getBoolean(const uint8_t* record, size_t offset) {
  return record[offset] != 0;
}
inline void putBoolean(uint8_t* record, size_t offset, bool value) {
  record[offset] = value ? 1 : 0;
}

// The characters of a PString field. Only the length byte and the
// characters it covers count; a length byte above the capacity (a damaged
// file) is taken as the capacity, so a reader never leaves the field.
inline std::string getPString(const uint8_t* record, size_t offset, size_t capacity) {
  size_t length = std::min<size_t>(record[offset], capacity);
  return std::string(reinterpret_cast<const char*>(record + offset + 1), length);
}

// Stores text into a PString field of the given capacity, cut to its first
// capacity characters. The bytes behind the text are left as they are.
inline void putPString(uint8_t* record, size_t offset, size_t capacity, std::string_view text) {
  size_t length = std::min(text.size(), capacity);
  record[offset] = static_cast<uint8_t>(length);
  std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), length, record + offset + 1);
}

// A text field of a record: where it starts and how many characters it
// holds (a PString's capacity, or the width of a zero-terminated text),
// named together once so that no reader or writer pairs them by hand.
struct Field {
  size_t offset;
  size_t capacity;
};

// Equal rows inside a record (the choices of a question, the archiver
// rows): row i begins at offset + i * rowSize, and a column is a Field or
// an offset counted from the row's start, so that each width is written
// down once, beside its offset.
struct RecordTable {
  size_t offset;
  size_t rowSize;
  size_t rows;

  constexpr size_t rowAt(size_t row) const { return offset + row * rowSize; }
  constexpr size_t at(size_t row, size_t column) const { return rowAt(row) + column; }
  constexpr Field field(size_t row, Field column) const {
    return {rowAt(row) + column.offset, column.capacity};
  }
  constexpr size_t end() const { return offset + rows * rowSize; }
};

inline std::string getPString(const uint8_t* record, Field field) {
  return getPString(record, field.offset, field.capacity);
}
inline void putPString(uint8_t* record, Field field, std::string_view text) {
  putPString(record, field.offset, field.capacity, text);
}

// Set fields: firstByte is b, the first byte the set covers.
inline bool getSetElement(const uint8_t* record, size_t offset, int firstByte, int element) {
  return (record[offset + element / 8 - firstByte] >> (element % 8)) & 1;
}
inline void putSetElement(uint8_t* record, size_t offset, int firstByte, int element) {
  record[offset + element / 8 - firstByte] |= static_cast<uint8_t>(1 << (element % 8));
}
