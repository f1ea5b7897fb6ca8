/*
 * Turns the raw text of a message into coloured line records in two passes. The first strips it to
 * plain text whose lines end in CR, in the caller's clean buffer; the second cuts that text into
 * lines, picks a colour by the kind of line and writes each as LINE_MARK, a length byte and the
 * content. The rules decide which kinds are hidden, and nothing is kept between calls.
 */
#include "mailproc/inbound_text.h"

#include <string_view>

#include "datafiles/message_base.h"
#include "mailproc/fido_message.h"

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t SOFT_LINE_END = 0x8D;
constexpr uint8_t END_OF_TRANSMISSION = 4;
constexpr uint8_t CONTROL_START = 1;

constexpr size_t LINE_LIMIT = 78;
// Marker lines get more room than the 78 of ordinary text; this is also the size of the line
// buffer, so no limit may exceed it.
constexpr size_t MARKER_LINE_LIMIT = 127;

std::string_view view(const uint8_t* text, size_t length) {
  return std::string_view(reinterpret_cast<const char*>(text), length);
}

bool beginsMarkerLine(std::string_view rest) {
  return isControlLine(rest) || isSeenBy(rest) || rest.starts_with("--- ") || isOriginLine(rest);
}

}  // namespace

size_t cleanInboundText(const InboundTextRules& rules, const uint8_t* raw, size_t rawLength,
                        uint8_t* clean, size_t cleanCapacity) {
  // Without room for even the closing CR the result is empty.
  if (cleanCapacity == 0) return 0;
  size_t length = 0;
  // One byte is kept back for the closing CR.
  auto put = [&](uint8_t c) {
    if (length + 1 < cleanCapacity) clean[length++] = c;
  };
  for (size_t i = 0; i < rawLength && raw[i] != 0; ++i) {
    uint8_t c = raw[i];
    if (c == CONTROL_START && rules.hideKludges) {
      while (i < rawLength && raw[i] != 0 && raw[i] != CR) ++i;
      if (i >= rawLength || raw[i] == 0) break;
      continue;  // the CR itself goes too
    }
    if (c == SOFT_LINE_END) {
      // "a", 0x8D, "b" becomes "a b"; after a blank no second one is added.
      if (i == 0 || raw[i - 1] != ' ') put(' ');
    } else if (c != LF) {
      put(c);
    }
  }
  // Exactly one CR ends the result, so an empty text comes out as a lone CR.
  while (length > 0 && (clean[length - 1] == CR || clean[length - 1] == END_OF_TRANSMISSION))
    --length;
  clean[length++] = CR;
  return length;
}

size_t convertCleanText(const InboundTextRules& rules, const uint8_t* clean, size_t cleanLength,
                        uint8_t* converted, size_t capacity) {
  size_t textLength = 0;
  size_t at = 0;
  uint8_t line[MARKER_LINE_LIMIT];
  while (at < cleanLength) {
    std::string_view rest = view(clean + at, cleanLength - at);
    size_t limit = beginsMarkerLine(rest) ? MARKER_LINE_LIMIT : LINE_LIMIT;
    size_t length = 0;
    while (at + length < cleanLength && clean[at + length] != CR && length < limit) ++length;
    size_t next = at + length;
    bool cut = next < cleanLength && clean[next] != CR;
    if (cut) {
      // Left equal to length when the line has no blank; the word is then broken at the limit.
      // With the last blank at 70, the line takes 71 bytes and the next starts at 71.
      size_t lastBlank = length;
      for (size_t i = length; i-- > 0;) {
        if (clean[at + i] == ' ') {
          lastBlank = i;
          break;
        }
      }
      if (lastBlank < length) {
        // The words after the last blank begin the next line.
        length = lastBlank + 1;
        next = at + length;
      }
    }
    std::copy_n(clean + at, length, line);
    while (length > 0 && line[length - 1] == ' ') --length;
    at = next;
    // Only one CR is passed, so two in a row keep their empty line.
    if (at < cleanLength && clean[at] == CR) ++at;

    std::string_view text = view(line, length);
    uint8_t colour;
    if (isControlLine(text)) {
      if (rules.hideKludges) continue;
      // Replaces the control byte; the colour is set here, so the '>' does not make it a quote.
      line[0] = '>';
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
      // A '>' at index 0 to 5 marks a quote: in " JD> yes" it is at 3.
      size_t quote = text.find('>');
      colour =
          quote != std::string_view::npos && quote <= 5 ? rules.quoteColour : rules.normalColour;
    }
    filterTextInPlace(rules.filter, line, length);

    bool coloured = colour != rules.normalColour;
    // A colour pair goes before and after the text: 10 coloured characters give a length byte of
    // 14 and a record of 16 bytes.
    size_t contentLength = length + (coloured ? 4 : 0);
    if (textLength + 2 + contentLength > capacity) break;  // the last whole line that fits
    uint8_t* out = converted + textLength;
    *out++ = LINE_MARK;
    *out++ = static_cast<uint8_t>(contentLength);
    if (coloured) {
      *out++ = COLOUR_CODE;
      *out++ = colour;
    }
    out = std::copy_n(line, length, out);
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
  // The buffers must be separate: an empty line grows from one byte to two, so output could
  // overtake its input.
  size_t cleanLength = cleanInboundText(rules, raw, rawLength, clean, cleanCapacity);
  return convertCleanText(rules, clean, cleanLength, converted, convertedCapacity);
}
