/*
 * Turns raw input into CP437 lines ready to be stored as line records. postedLines cuts the input
 * at Ctrl-Z, converts the rest in one go, then cleans and wraps it line by line; lineRecordsOf
 * packs the result. Names and subjects take the shorter path through postedField, which has no
 * wrapping.
 */
#include "bases/post_text.h"

#include "datafiles/message_base.h"
#include "platform/cp437.h"

namespace {

constexpr char CTRL_Z = 0x1A;
constexpr size_t TAB_WIDTH = 8;

// The code points of valid UTF-8; false for anything else.
bool decodeUtf8(std::string_view text, std::u32string& out) {
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    // The lead byte tells how many bytes follow; 9 marks one that cannot start a character.
    size_t extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 9;
    if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
    // The mask keeps the lead byte's own bits: E2 82 AC starts as 2, becomes 0x82 and ends as
    // 0x20AC.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next >> 6) != 2) return false;
      c = c << 6 | (next & 0x3F);
    }
    static constexpr char32_t LEAST[] = {0, 0x80, 0x800, 0x10000};
    // Refuses characters written longer than needed (C0 80 for 0), surrogates and values beyond
    // Unicode.
    if (c < LEAST[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.push_back(c);
    i += extra + 1;
  }
  return true;
}

std::string rightTrimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// One input line: tabs expanded, control bytes but 0x03 dropped.
std::string cleanLine(std::string_view raw) {
  std::string line;
  for (char c : raw) {
    uint8_t b = static_cast<uint8_t>(c);
    if (c == '\t')
      line.append(TAB_WIDTH - line.size() % TAB_WIDTH, ' ');
    else if (b >= 0x20 || b == COLOUR_CODE)
      line += c;
  }
  return rightTrimmed(line);
}

// As TOSS wraps a line: at most the width, broken at the last blank that
// the width reaches (or the blank right behind it), the blank dropped; a
// line without one is cut at the width.
void appendWrapped(std::vector<std::string>& lines, std::string line) {
  while (line.size() > POST_LINE_WIDTH) {
    // The search starts at index 78, the 79th character, so a word that exactly fills the width
    // stays whole. A blank at index 0 is no use as a break, since it would give an empty line.
    size_t blank = line.rfind(' ', POST_LINE_WIDTH);
    if (blank == std::string::npos || blank == 0) {
      lines.push_back(line.substr(0, POST_LINE_WIDTH));
      line.erase(0, POST_LINE_WIDTH);
    } else {
      lines.push_back(rightTrimmed(line.substr(0, blank)));
      line.erase(0, blank + 1);
    }
  }
  lines.push_back(line);
}

}  // namespace

std::string toCp437(std::string_view text) {
  std::u32string decoded;
  // One bad sequence makes the whole text count as CP437, and what was decoded so far is
  // discarded.
  if (!decodeUtf8(text, decoded)) return std::string(text);
  std::string out;
  out.reserve(decoded.size());
  for (char32_t c : decoded) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int byte = unicodeToCp437(c);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::vector<std::string> postedLines(std::string_view input) {
  // Cutting before the conversion keeps bytes behind the Ctrl-Z from deciding whether the text is
  // UTF-8.
  std::string text = toCp437(input.substr(0, input.find(CTRL_Z)));
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one step past the last byte so that a final line without a line end is taken too.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    appendWrapped(lines, cleanLine(std::string_view(text).substr(start, i - start)));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

Bytes lineRecordsOf(const std::vector<std::string>& lines) {
  Bytes text;
  for (const std::string& line : lines) appendLineRecord(text, line);
  return text;
}

std::string postedField(std::string_view text, size_t capacity) {
  std::string field;
  for (char c : toCp437(text))
    if (static_cast<uint8_t>(c) >= 0x20) field += c;
  // The cut comes after the conversion, so capacity counts CP437 bytes, and trimming comes last
  // because the cut may leave a blank at the end.
  return rightTrimmed(field.substr(0, capacity));
}
