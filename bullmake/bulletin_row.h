// Building a bulletin line piece by piece into one string that is reused
// from line to line: the user list and the file list write a line per user
// or file, and a new string for every piece of every line would cost more
// than reading the inputs. The pieces are those of bulletin_file.h.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "bullmake/bulletin_file.h"

// C(n).
inline void appendColour(std::string& line, int colour) {
  line.push_back(static_cast<char>(COLOUR_CODE));
  line.push_back(static_cast<char>(colour));
}

// value in decimal, right-aligned in width characters (as numberText).
inline void appendNumber(std::string& line, int64_t value, int width) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  size_t length = static_cast<size_t>(end - digits);
  if (width > 0 && length < static_cast<size_t>(width))
    line.append(static_cast<size_t>(width) - length, ' ');
  line.append(digits, length);
}

// Spaces until what stands from start on is length bytes long (as
// filledTo; nothing when it is already as long or longer).
inline void fillFrom(std::string& line, size_t start, size_t length) {
  size_t have = line.size() - start;
  if (have < length) line.append(length - have, ' ');
}
