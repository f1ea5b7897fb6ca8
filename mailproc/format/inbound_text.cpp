/*
 * Turns the raw text of an incoming message into line records in two passes. cleanInboundText ends
 * the text at its first zero byte, takes out line feeds, soft line ends and, if the rules say so,
 * control lines, and closes it with a single CR. convertCleanText builds on that form: it wraps
 * long lines, chooses a colour by the kind of line and writes each one as a mark, a length byte
 * and its content. Both drop what does not fit and report no failure. convertInboundText runs them
 * in this order, with the clean buffer between them.
 */
#include "mailproc/format/inbound_text.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "datafiles/message_base.h"
#include "mailproc/format/fido_message.h"

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t SOFT_LINE_END = 0x8D;
constexpr uint8_t END_OF_TRANSMISSION = 4;
constexpr uint8_t CONTROL_START = 1;

constexpr size_t LINE_LIMIT = 78;
constexpr size_t MARKER_LINE_LIMIT = 127;

std::string_view view(const uint8_t* text, size_t length) {
  return std::string_view(reinterpret_cast<const char*>(text), length);
}

bool beginsMarkerLine(std::string_view rest) {
  // Most lines begin with a byte that begins no marker.
  if (rest.empty()) return false;
  char first = rest[0];
  if (first != CONTROL_START && first != 'S' && first != '-' && first != ' ') return false;
  // A bare "---" is not looked for, as it is too short to need the longer limit.
  return isControlLine(rest) || isSeenBy(rest) || rest.starts_with("--- ") || isOriginLine(rest);
}

}  // namespace

size_t cleanInboundText(const InboundTextRules& rules, const uint8_t* raw, size_t rawLength,
                        uint8_t* clean, size_t cleanCapacity) {
  if (cleanCapacity == 0) return 0;
  if (const void* zero = std::memchr(raw, 0, rawLength))
    rawLength = static_cast<size_t>(static_cast<const uint8_t*>(zero) - raw);
  // One byte is kept back for the closing CR; what does not fit is dropped.
  const size_t room = cleanCapacity - 1;
  size_t length = 0;
  auto putRun = [&](const uint8_t* from, size_t count) {
    // length never exceeds room, so the subtraction cannot wrap; once the buffer is full, count
    // becomes 0.
    count = std::min(count, room - length);
    std::memcpy(clean + length, from, count);
    length += count;
  };
  // Where the next byte that needs a decision stands, for each kind of
  // them (rawLength: none left); the text between is copied as it stands.
  auto nextOf = [&](uint8_t c, size_t from) {
    const void* found = std::memchr(raw + from, c, rawLength - from);
    return found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - raw) : rawLength;
  };
  size_t nextLf = nextOf(LF, 0);
  size_t nextSoft = nextOf(SOFT_LINE_END, 0);
  // When control lines are kept this stays at rawLength, which is never below i in the loop, so no
  // search for them is made.
  size_t nextControl = rules.hideKludges ? nextOf(CONTROL_START, 0) : rawLength;
  size_t i = 0;
  while (i < rawLength) {
    // A position is looked up again only once i has passed it, which spares a search for all three
    // bytes at every stop.
    if (nextLf < i) nextLf = nextOf(LF, i);
    if (nextSoft < i) nextSoft = nextOf(SOFT_LINE_END, i);
    if (nextControl < i) nextControl = nextOf(CONTROL_START, i);
    size_t run = std::min({nextLf, nextSoft, nextControl});
    putRun(raw + i, run - i);
    i = run;
    if (i >= rawLength) break;
    uint8_t c = raw[i];
    if (c == CONTROL_START) {
      // A hidden control line goes up to and with its CR.
      const void* cr = std::memchr(raw + i, CR, rawLength - i);
      // A hidden line without a CR runs to the end of the text, so nothing is left to copy.
      if (!cr) break;
      i = static_cast<size_t>(static_cast<const uint8_t*>(cr) - raw) + 1;
      continue;
    }
    // The soft line end becomes a blank unless one stands before it: "one", 0x8D, "two" gives "one
    // two", and so does "one ", 0x8D, "two".
    if (c == SOFT_LINE_END && (i == 0 || raw[i - 1] != ' ')) {
      const uint8_t blank = ' ';
      putRun(&blank, 1);
    }
    ++i;  // LF, or the soft line end itself
  }
  while (length > 0 && (clean[length - 1] == CR || clean[length - 1] == END_OF_TRANSMISSION))
    --length;
  // The byte kept back makes room for this CR even in a full buffer. Empty input thus gives a
  // single CR.
  clean[length++] = CR;
  return length;
}

size_t convertCleanText(const InboundTextRules& rules, const uint8_t* clean, size_t cleanLength,
                        uint8_t* converted, size_t capacity) {
  size_t textLength = 0;
  size_t at = 0;
  while (at < cleanLength) {
    const uint8_t* start = clean + at;
    size_t left = cleanLength - at;
    size_t limit = beginsMarkerLine(view(start, left)) ? MARKER_LINE_LIMIT : LINE_LIMIT;
    size_t window = std::min(left, limit);
    const void* cr = std::memchr(start, CR, window);
    size_t length = cr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - start) : window;
    // A CR right behind the window needs no cut, so a line of exactly 78 bytes stays whole. Of 100
    // bytes with the last blank of the window at 70, 71 are taken and the next line begins at 71.
    // Without a blank the cut falls at 78.
    if (!cr && length < left && start[length] != CR) {
      // Cut: the words after the last blank begin the next line.
      if (const void* blank = memrchr(start, ' ', length))
        length = static_cast<size_t>(static_cast<const uint8_t*>(blank) - start) + 1;
    }
    // at moves on before blanks are trimmed or a hidden line is skipped, so every round makes
    // progress.
    at += length;
    // Only one CR is taken, so each further CR gives an empty line.
    if (at < cleanLength && clean[at] == CR) ++at;
    while (length > 0 && start[length - 1] == ' ') --length;

    std::string_view text = view(start, length);
    uint8_t colour;
    bool control = false;
    if (isControlLine(text)) {
      if (rules.hideKludges) continue;
      control = true;
      colour = rules.kludgeColour;
    } else if (isSeenBy(text)) {
      if (rules.hideSeenBy) continue;
      colour = rules.kludgeColour;
    } else if (isTearLine(text)) {
      colour = rules.kludgeColour;
    } else if (isOriginLine(text)) {
      if (rules.hideOrigin) continue;
      colour = rules.originColour;
    } else {
      // A ">" among the first six characters marks a quote, which leaves room for initials, as in
      // " AB> text".
      size_t quote = text.find('>');
      colour =
          quote != std::string_view::npos && quote <= 5 ? rules.quoteColour : rules.normalColour;
    }

    bool coloured = colour != rules.normalColour;
    // Two codes of two bytes each surround a coloured line. The most is 127 + 4 = 131, which fits
    // the single length byte.
    size_t contentLength = length + (coloured ? 4 : 0);
    if (textLength + 2 + contentLength > capacity) break;  // the last whole line that fits
    uint8_t* out = converted + textLength;
    *out++ = LINE_MARK;
    *out++ = static_cast<uint8_t>(contentLength);
    if (coloured) {
      *out++ = COLOUR_CODE;
      *out++ = colour;
    }
    std::memcpy(out, start, length);
    // Byte 1 is replaced before the filter runs, which would turn it into "*".
    if (control) out[0] = '>';
    // Only the text is filtered; the mark, the length and the colour bytes must stay as they are.
    filterTextInPlace(rules.filter, out, length);
    out += length;
    if (coloured) {
      *out++ = COLOUR_CODE;
      *out++ = rules.normalColour;
    }
    textLength += 2 + contentLength;
  }
  return textLength;
}

size_t convertInboundText(const InboundTextRules& rules, const uint8_t* raw, size_t rawLength,
                          uint8_t* clean, size_t cleanCapacity, uint8_t* converted,
                          size_t convertedCapacity) {
  size_t cleanLength = cleanInboundText(rules, raw, rawLength, clean, cleanCapacity);
  return convertCleanText(rules, clean, cleanLength, converted, convertedCapacity);
}
