#include "mailproc/format/outbound_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "datafiles/message_base.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/format/pstring_text.h"

namespace {

constexpr uint8_t MARKED_LINE = 2;
constexpr std::string_view LINE_TAG = "\x60\x23\x5B";
constexpr size_t SCREEN_WIDTH = 80;
constexpr size_t FLOWING_LINE = 60;
constexpr size_t QUOTE_COLUMNS = 6;

std::string originAddressText(const OutboundTextRules& rules) {
  char text[64];
  std::snprintf(text, sizeof text, "%d:%d/%d.%d", static_cast<int16_t>(rules.zone),
                static_cast<int16_t>(rules.net), static_cast<int16_t>(rules.node),
                static_cast<int16_t>(rules.point));
  return text;
}

bool flowsOn(std::string_view line, bool special) {
  // An origin line begins with a blank, a tear line with "-".
  if (special || line.size() <= FLOWING_LINE || line[0] == ' ') return false;
  if (line[0] == '-' && isTearLine(line)) return false;
  size_t quote = line.find('>');
  return quote == std::string_view::npos || quote >= QUOTE_COLUMNS;
}

// The body as it is put together: the bytes that fit go to the caller's
// buffer, and size counts the whole text, so that the body can be cut to
// the buffer at the end as a text built whole would be.
struct BodyWriter {
  uint8_t* out;
  size_t limit;  // bytes of out that may hold text
  size_t size = 0;
  void put(const void* bytes, size_t count) {
    if (size < limit) std::memcpy(out + size, bytes, std::min(count, limit - size));
    size += count;
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  void put(char c) { put(&c, 1); }
};

// The plain text of a line record's content (colour codes dropped, the
// filter applied, trailing blanks cut but for one) into line, which has
// room for SCREEN_WIDTH blanks in front of it; returns its length.
size_t plainLine(const OutboundTextRules& rules, const uint8_t* content, size_t present,
                 char* line) {
  size_t length = 0;
  size_t i = 0;
  // Eight bytes at a time up to the first that may begin a colour code.
  constexpr uint64_t ONES = 0x0101010101010101u, HIGHS = 0x8080808080808080u;
  auto hasByte = [](uint64_t word, uint8_t byte) {
    uint64_t x = word ^ (ONES * byte);
    return ((x - ONES) & ~x & HIGHS) != 0;
  };
  for (uint64_t word; i + 8 <= present; i += 8, length += 8) {
    std::memcpy(&word, content + i, 8);
    if (hasByte(word, 3) || hasByte(word, '^')) break;
    std::memcpy(line + length, &word, 8);
  }
  for (; i < present; ++i) {
    uint8_t c = content[i];
    if ((c == 3 || c == '^') && i + 1 < present && isColourDigit(content[i + 1])) {
      ++i;
      continue;
    }
    line[length++] = static_cast<char>(c);
  }
  filterTextInPlace(rules.filter, reinterpret_cast<uint8_t*>(line), length);
  while (length > 1 && line[length - 1] == ' ') --length;
  return length;
}

}  // namespace

size_t buildOutboundBody(const OutboundTextRules& rules, const uint8_t* baseText, size_t available,
                         size_t limit, uint8_t* body, size_t capacity) {
  std::string address = originAddressText(rules);
  BodyWriter text{body, capacity > 0 ? capacity - 1 : 0};
  if (rules.echoMail) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08lx", static_cast<unsigned long>(rules.serial));
    text.put("\x01MSGID: ");
    text.put(address);
    text.put(' ');
    text.put(serial);
    text.put('\r');
  }
  text.put("\x01PID: Dovrecal ");
  text.put(PROGRAM_VERSION);
  text.put('\r');
  std::string tail = "\r--- Dovrecal v" + std::string(PROGRAM_VERSION) +
                     "\r * Origin: " + rules.origin + " (" + address + ")\r";
  // Held back for the closing lines, CR LF and the zero byte.
  size_t reserve = (rules.addOrigin ? tail.size() : 0) + 3;
  size_t room = capacity > reserve ? capacity - reserve : 0;

  // A line's content is at most 255 bytes; a centred one gets at most
  // SCREEN_WIDTH blanks in front.
  char lineBuffer[SCREEN_WIDTH + MAX_LINE_CONTENT];
  size_t consumed = 0;
  bool previousHard = false;
  bool originSeen = false;
  while (consumed < limit && consumed + 2 <= available && baseText[consumed] == LINE_MARK) {
    size_t length = baseText[consumed + 1];
    const uint8_t* content = baseText + consumed + 2;
    size_t present = std::min(length, available - (consumed + 2));
    consumed += length + 2;

    char* first = lineBuffer + SCREEN_WIDTH;
    size_t size = plainLine(rules, content, present, first);
    bool special = false;
    if (rules.markedLines && size > 0 && first[0] == MARKED_LINE) {
      ++first, --size;
      special = true;
    }
    if (rules.taggedLines && std::string_view(first, size).starts_with(LINE_TAG)) {
      first += LINE_TAG.size(), size -= LINE_TAG.size();
      special = true;
    }
    if (special && rules.centre && size < SCREEN_WIDTH) {
      // In front of the line there is room for them: the line began at
      // SCREEN_WIDTH and has only moved on.
      size_t blanks = (SCREEN_WIDTH - size) / 2;
      first -= blanks, size += blanks;
      std::memset(first, ' ', blanks);
    }
    std::string_view line(first, size);

    bool breakFirst = !previousHard && (line.empty() || special);
    bool flowing = flowsOn(line, special);
    size_t piece = (breakFirst ? 1 : 0) + line.size() + 1;
    if (text.size + piece > room) break;  // the last whole line that fits
    if (breakFirst) text.put('\r');
    text.put(line);
    text.put(flowing ? ' ' : '\r');
    previousHard = !flowing;
    if (!line.empty() && line[0] == ' ' && isStarOriginLine(line)) originSeen = true;
  }
  if (!originSeen && rules.addOrigin) text.put(tail);
  text.put("\r\n");
  // The opening lines alone fit any buffer the mail processor uses; a
  // smaller one still gets a terminated body.
  size_t bodyLength = std::min(text.size, text.limit);
  if (capacity > 0) body[bodyLength] = 0;
  return bodyLength;
}
