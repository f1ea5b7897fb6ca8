/*
 * Strips colour codes from stored text; PString fields are cut to length first and then take the
 * same way.
 */
#include "mailproc/format/pstring_text.h"

#include <algorithm>

bool isColourDigit(unsigned char c) {
  return c <= 9 || (c >= '0' && c <= '9');
}

std::string withoutColourCodes(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c == 3 || c == '^') && i + 1 < text.size() &&
        isColourDigit(static_cast<unsigned char>(text[i + 1]))) {
      // Skips the digit too; in "^^1" the first "^" stays and the pair goes.
      ++i;
      continue;
    }
    plain.push_back(static_cast<char>(c));
  }
  return plain;
}

std::string fromPString(const uint8_t* record, size_t offset, size_t capacity) {
  // Clamped before stripping, as the length byte counts the codes too.
  size_t length = std::min<size_t>(record[offset], capacity);
  return withoutColourCodes(
      std::string_view(reinterpret_cast<const char*>(record + offset + 1), length));
}
