// Building a bulletin line piece by piece straight into the bulletin's
// buffer: the user list and the file list write a line per user or file,
// and a string for every piece of every line, or even a check of the room
// left for each, would cost more than reading the inputs. The caller takes
// room for its longest line with beginBulletinLine (bulletin_file.h); the
// pieces, those of bulletin_file.h, go to the cursor without further
// checks.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bullmake/bulletin_file.h"

// The most a number of putNumber takes beyond its width.
constexpr size_t NUMBER_ROOM = 20;

inline void putText(char*& at, std::string_view text) {
  if (text.empty()) return;  // an empty view may hold no address to copy from
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}

inline void putChar(char*& at, char c) {
  *at++ = c;
}

// C(n).
inline void putColour(char*& at, int colour) {
  *at++ = static_cast<char>(COLOUR_CODE);
  *at++ = static_cast<char>(colour);
}

// value in decimal, right-aligned in width characters (as numberText).
inline void putNumber(char*& at, int64_t value, int width) {
  char digits[NUMBER_ROOM];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  size_t length = static_cast<size_t>(end - digits);
  if (width > 0 && length < static_cast<size_t>(width)) {
    size_t pad = static_cast<size_t>(width) - length;
    std::memset(at, ' ', pad);
    at += pad;
  }
  putText(at, std::string_view(digits, length));
}

// Spaces until what stands from start on is length bytes long (as
// filledTo; nothing when it is already as long or longer).
inline void fillFrom(char*& at, const char* start, size_t length) {
  size_t have = static_cast<size_t>(at - start);
  if (have < length) {
    std::memset(at, ' ', length - have);
    at += length - have;
  }
}
