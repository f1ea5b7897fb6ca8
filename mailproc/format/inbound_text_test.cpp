/*
 * Checks the two-pass conversion of message text in two ways: against line records written out by
 * hand, and against a slow model of the same conversion kept in the namespace reference. The
 * hand-written cases run both passes through convert() and compare the result with records built
 * by plain() and coloured(). The random test runs each pass separately beside its model and
 * compares whole buffers. Output buffers are one byte longer than the capacity passed on, and that
 * last byte holds 0xEE, so a write past the end shows up.
 */
#include "mailproc/format/inbound_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/bytes.h"
#include "datafiles/message_base.h"
#include "mailproc/format/fido_message.h"

namespace {

constexpr size_t BUFFER = 16384;

// Passes raw.size() as the length, so a zero byte inside the string reaches the conversion and can
// be tested.
Bytes convert(const InboundTextRules& rules, const std::string& raw, size_t capacity = BUFFER) {
  std::vector<uint8_t> clean(BUFFER), converted(capacity + 1, 0xEE);
  size_t length =
      convertInboundText(rules, reinterpret_cast<const uint8_t*>(raw.data()), raw.size(),
                         clean.data(), clean.size(), converted.data(), capacity);
  EXPECT_EQ(0xEE, converted[capacity]) << "wrote past the buffer";
  return Bytes(converted.data(), length);
}

// A plain line record: 0xFF, L, the characters.
Bytes plain(const std::string& text) {
  // L is a single byte, so the cast holds for texts up to 255 characters; an empty text gives
  // 0xFF, 0x00.
  Bytes record = {0xFF, static_cast<uint8_t>(text.size())};
  record += Bytes(text.begin(), text.end());
  return record;
}

// A coloured line record in an area whose normal colour is 1.
Bytes coloured(uint8_t colour, const std::string& text) {
  // L counts the four code bytes too: ">PID: X 1" has 9 characters, so its L is 13 and the record
  // takes 15 bytes.
  Bytes record = {0xFF, static_cast<uint8_t>(text.size() + 4), 0x03, colour};
  record += Bytes(text.begin(), text.end());
  record += Bytes{0x03, 0x01};
  return record;
}

InboundTextRules defaultRules() {
  return InboundTextRules{};
}  // colours 1, 3, 9, 5

// Origin lines and the filter keep their defaults, so under these rules an origin line still
// appears in its colour.
InboundTextRules setupRules() {
  InboundTextRules rules;
  rules.hideKludges = true;
  rules.hideSeenBy = true;
  return rules;
}

struct ConversionCase {
  const char* name;
  InboundTextRules rules;
  std::string raw;
  Bytes expected;
};

TEST(InboundTextTest, EachRuleOfTheConversion) {
  // The first 77 characters end in the blank at index 76. The 78-character window ends one
  // character later, inside "incididunt", so the wrap leaves lines of 76 and 23 characters.
  std::string hundred =
      "Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
      "incididunt ut labore et";
  ASSERT_EQ(100u, hundred.size());
  InboundTextRules filtered = defaultRules();
  filtered.filter = true;
  InboundTextRules hideOrigin = defaultRules();
  hideOrigin.hideOrigin = true;
  // Equal to the default normal colour, so a quoted line needs no colour codes.
  InboundTextRules sameQuoteColour = defaultRules();
  sameQuoteColour.quoteColour = 1;

  // The text with a zero byte is built with its length, 5, because a plain literal would end at
  // the zero. Some literals are split before a "b" because a hex escape would take that letter as
  // another digit. "HelloNext" is one line because the CR that ends a hidden control line goes
  // with it.
  std::vector<ConversionCase> cases = {
      {"one line", defaultRules(), "Hello\r", plain("Hello")},
      {"no closing CR gets one", defaultRules(), "Hello", plain("Hello")},
      {"LF is dropped", defaultRules(), "A\r\nB\r\n", plain("A") + plain("B")},
      {"text ends at its zero byte", defaultRules(), std::string("A\r\0B\r", 5), plain("A")},
      {"trailing CRs and byte 4 go", defaultRules(), "Hi\r\r\x04\r\r\x04", plain("Hi")},
      {"empty lines inside stay", defaultRules(), "A\r\rB\r", plain("A") + plain("") + plain("B")},
      {"empty text is one empty line", defaultRules(), "", plain("")},
      {"soft line end between words is a blank", defaultRules(), "one\x8Dtwo\r", plain("one two")},
      {"soft line end after a blank is dropped", defaultRules(), "one \x8Dtwo\r", plain("one two")},
      {"soft line end at the start is a blank", defaultRules(), "\x8Dtwo\r", plain(" two")},
      {"trailing blanks are removed", defaultRules(), "text   \r", plain("text")},
      {"100 characters wrap at the last blank within 78", defaultRules(), hundred + "\r",
       plain("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor") +
           plain("incididunt ut labore et")},
      {"a cut line without blank stays cut at 78", defaultRules(), std::string(90, 'x') + "\r",
       plain(std::string(78, 'x')) + plain(std::string(12, 'x'))},
      {"a line of exactly 78 is not cut", defaultRules(), std::string(78, 'y') + "\r",
       plain(std::string(78, 'y'))},
      {"quote at index 3", defaultRules(), " MB> quoted\r", coloured(3, " MB> quoted")},
      {"quote at index 5", defaultRules(), "  ABC> quoted\r", coloured(3, "  ABC> quoted")},
      {"no quote at index 6", defaultRules(), "  ABCD> not\r", plain("  ABCD> not")},
      {"quote colour equal to normal has no codes", sameQuoteColour, "> q\r", plain("> q")},
      {"control line shown with > in kludge colour", defaultRules(), "\x01PID: X 1\rBody\r",
       coloured(9, ">PID: X 1") + plain("Body")},
      {"control line hidden", setupRules(), "\x01PID: X 1\rBody\r", plain("Body")},
      {"hidden control byte inside a line drops the rest of it", setupRules(),
       "Hello\x01world\rNext\r", plain("HelloNext")},
      {"SEEN-BY shown in kludge colour", defaultRules(), "SEEN-BY: 1/2 3\r",
       coloured(9, "SEEN-BY: 1/2 3")},
      {"SEEN-BY hidden", setupRules(), "Text\rSEEN-BY: 1/2 3\r", plain("Text")},
      {"SEEN-BY is case-sensitive", setupRules(), "Seen-by: 1/2\r", plain("Seen-by: 1/2")},
      {"bare tear line", setupRules(), "---\r", coloured(9, "---")},
      {"tear line with text", setupRules(), "--- Tosser 1.0\r", coloured(9, "--- Tosser 1.0")},
      {"dashes without blank are text", setupRules(), "----\r", plain("----")},
      {"star origin line", setupRules(), " * Origin: Here (1:2/3)\r",
       coloured(5, " * Origin: Here (1:2/3)")},
      {"hash origin line", setupRules(), " # Origin: Here (1:2/3)\r",
       coloured(5, " # Origin: Here (1:2/3)")},
      {"origin hidden", hideOrigin, "A\r * Origin: Here (1:2/3)\r", plain("A")},
      {"filter replaces high and control bytes but keeps byte 2", filtered,
       "a\x80\x02\x1b\x7f"
       "b\r",
       plain("a*\x02**b")},
      {"no filter keeps them", defaultRules(),
       "a\x80\x02\x1b"
       "b\r",
       plain("a\x80\x02\x1b"
             "b")},
  };
  for (const ConversionCase& c : cases) {
    // EXPECT rather than ASSERT lets the remaining cases run after a failure; the name tells which
    // one failed.
    EXPECT_EQ(c.expected, convert(c.rules, c.raw)) << c.name;
  }
}

// The text grows to 8 + 18 * 8 = 152 characters with blanks at 8, 16, 24 and so on. The last blank
// within 127 characters is at 120, so the first record holds 120 characters. The other 31 no
// longer begin with SEEN-BY and come out as plain text.
TEST(InboundTextTest, MarkerLinesWrapAt127) {
  std::string seenBy = "SEEN-BY:";
  while (seenBy.size() < 150) seenBy += " 123/456";
  Bytes converted = convert(defaultRules(), seenBy + "\r");
  // Index 126 is the last one inside a window of 127 characters.
  size_t lastBlank = seenBy.rfind(' ', 126);
  Bytes expected = coloured(9, seenBy.substr(0, lastBlank)) + plain(seenBy.substr(lastBlank + 1));
  EXPECT_EQ(expected, converted);
}

// A search from the end of the line would find a mark past index 5 and leave the line uncoloured.
TEST(InboundTextTest, QuoteColourComesFromTheFirstGreaterThan) {
  // The ">" at index 8 comes after one at index 2: the first one counts.
  EXPECT_EQ(coloured(3, "AB> text > more"), convert(defaultRules(), "AB> text > more\r"));
}

TEST(InboundTextTest, TextEndsAtTheLastWholeLineThatFits) {
  // 300 quoted lines of 60 characters: each record is 2 + 4 + 60 = 66 bytes,
  // so 248 of them fill 16,368 bytes and the 249th would run past 16,384.
  std::string raw;
  for (int i = 0; i < 300; ++i)
    raw += "> " + std::string(58, static_cast<char>('a' + i % 26)) + "\r";
  Bytes converted = convert(defaultRules(), raw);
  EXPECT_EQ(248u * 66u, converted.size());
  // The loop steps from record to record by the fixed size of 66, and L is 60 + 4 = 64. ASSERT
  // stops at the first bad header, since the positions after it would mean nothing.
  for (size_t at = 0; at < converted.size(); at += 66) {
    ASSERT_EQ(0xFF, converted[at]);
    ASSERT_EQ(64, converted[at + 1]);
  }
}

// The second record ends at byte 160 exactly, so the capacity check must refuse a record only when
// it goes beyond the end. The "c" line would need 3 more bytes and is dropped.
TEST(InboundTextTest, ALineThatFillsTheBufferExactlyIsKept) {
  // Two records of 2 + 78 bytes in a buffer of 160 bytes.
  std::string raw = std::string(78, 'a') + "\r" + std::string(78, 'b') + "\r" + "c\r";
  Bytes converted = convert(defaultRules(), raw, 160);
  EXPECT_EQ(plain(std::string(78, 'a')) + plain(std::string(78, 'b')), converted);
}

// The raw text has no CR, so the added one makes 16383 + 1 = 16384 bytes and lands in the last
// byte of the buffer.
TEST(InboundTextTest, FullRawBufferCleansWithinItsOwnBuffer) {
  std::string raw(16383, 'z');
  std::vector<uint8_t> clean(BUFFER);
  size_t length = cleanInboundText(defaultRules(), reinterpret_cast<const uint8_t*>(raw.data()),
                                   raw.size(), clean.data(), clean.size());
  EXPECT_EQ(16384u, length);
  EXPECT_EQ(13, clean[16383]);
}

// The conversion as it was first written, a byte and a line copy at a time:
// the reference that the conversion over spans must match byte for byte.
namespace reference {

// The model has its own constants and does not follow a change made to the conversion's limits or
// byte values; such a change must be made here too.
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t SOFT_LINE_END = 0x8D;
constexpr uint8_t END_OF_TRANSMISSION = 4;
constexpr uint8_t CONTROL_START = 1;

constexpr size_t LINE_LIMIT = 78;
// Also the size of the line buffer in convertLineByLine, so it must stay the larger of the two
// limits.
constexpr size_t MARKER_LINE_LIMIT = 127;

std::string_view textView(const uint8_t* text, size_t length) {
  return std::string_view(reinterpret_cast<const char*>(text), length);
}

// Chooses the wrap limit before the line's end is known, so it looks at the text from the line
// start onward. A bare "---" is not matched, which does no harm: three characters fit either
// limit.
bool modelBeginsMarkerLine(std::string_view rest) {
  return isControlLine(rest) || isSeenBy(rest) || rest.starts_with("--- ") || isOriginLine(rest);
}

size_t cleanOneByteAtATime(const InboundTextRules& rules, const uint8_t* raw, size_t rawLength,
                           uint8_t* clean, size_t cleanCapacity) {
  // Without this return the closing CR would be written into a buffer of no bytes.
  if (cleanCapacity == 0) return 0;
  size_t length = 0;
  // One byte is kept back for the closing CR.
  auto put = [&](uint8_t c) {
    // Once the buffer is full, further bytes are dropped while the loop runs on. With a capacity
    // of 5, at most 4 bytes are stored before the CR.
    if (length + 1 < cleanCapacity) clean[length++] = c;
  };
  for (size_t i = 0; i < rawLength && raw[i] != 0; ++i) {
    uint8_t c = raw[i];
    // Applies wherever the byte stands, not just at a line start.
    if (c == CONTROL_START && rules.hideKludges) {
      while (i < rawLength && raw[i] != 0 && raw[i] != CR) ++i;
      // The text ran out before a CR. Going on instead would step over a zero byte and read what
      // lies behind it.
      if (i >= rawLength || raw[i] == 0) break;
      continue;  // the CR itself goes too
    }
    if (c == SOFT_LINE_END) {
      // Looks at the raw byte before, not at the clean output, so two soft line ends in a row give
      // two blanks. The test for index 0 comes first because there is no byte before it.
      if (i == 0 || raw[i - 1] != ' ') put(' ');
    } else if (c != LF) {
      put(c);
    }
  }
  // Works back over any mix of the two bytes, possibly down to an empty text, which then becomes a
  // single CR.
  while (length > 0 && (clean[length - 1] == CR || clean[length - 1] == END_OF_TRANSMISSION))
    --length;
  clean[length++] = CR;
  return length;
}

// Takes one line per turn: find its end, wrap, trim, classify, filter, then write the record if it
// fits.
size_t convertLineByLine(const InboundTextRules& rules, const uint8_t* clean, size_t cleanLength,
                         uint8_t* converted, size_t capacity) {
  size_t textLength = 0;
  size_t at = 0;
  uint8_t line[MARKER_LINE_LIMIT];
  while (at < cleanLength) {
    std::string_view rest = textView(clean + at, cleanLength - at);
    size_t limit = modelBeginsMarkerLine(rest) ? MARKER_LINE_LIMIT : LINE_LIMIT;
    size_t length = 0;
    while (at + length < cleanLength && clean[at + length] != CR && length < limit) ++length;
    size_t next = at + length;
    // A line that ends exactly at the limit is followed by a CR or by the end of the text, and so
    // is not cut.
    bool cut = next < cleanLength && clean[next] != CR;
    if (cut) {
      // The value length stands for "no blank found", in which case the line stays cut at the
      // limit.
      size_t lastBlank = length;
      // Testing before the decrement lets the unsigned index reach 0 without wrapping round.
      for (size_t i = length; i-- > 0;) {
        if (clean[at + i] == ' ') {
          lastBlank = i;
          break;
        }
      }
      // A blank at index 0 counts as well: a blank followed by 90 letters gives an empty line
      // first, then the letters. At least one byte is consumed, so the loop moves on.
      if (lastBlank < length) {
        // The words after the last blank begin the next line.
        length = lastBlank + 1;
        next = at + length;
      }
    }
    // The line is copied because the marker byte and the filter change it, while the clean text is
    // const.
    std::copy_n(clean + at, length, line);
    while (length > 0 && line[length - 1] == ' ') --length;
    // The position must move on before classification: the continue statements for hidden lines
    // would otherwise meet the same line again without end.
    at = next;
    if (at < cleanLength && clean[at] == CR) ++at;

    // Classification sees the wrapped and trimmed piece, so the rest of a wrapped marker line is
    // judged afresh.
    std::string_view text = textView(line, length);
    uint8_t colour;
    if (isControlLine(text)) {
      if (rules.hideKludges) continue;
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
      // find gives the first ">", and one at index 6 or later does not count as a quote.
      size_t quote = text.find('>');
      colour =
          quote != std::string_view::npos && quote <= 5 ? rules.quoteColour : rules.normalColour;
    }
    // Filtering comes after classification, which needs the original bytes, and before the colour
    // codes are written, which the filter would otherwise not leave alone.
    filterTextInPlace(rules.filter, line, length);

    bool coloured = colour != rules.normalColour;
    size_t contentLength = length + (coloured ? 4 : 0);
    // Ends the conversion rather than skipping the line, so a shorter line further on cannot slip
    // into the space left over.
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

}  // namespace reference

// Texts built from the pieces the conversion treats apart, in random order
// and length: line ends of every kind, soft line ends after a blank and
// after a letter, control bytes inside and at the start of lines, marker
// lines, quotes, blanks at the wrap points, bytes the filter replaces, a
// zero byte that ends the text early.
std::string randomRaw(std::mt19937& random) {
  // The last piece is built by count because a literal holding just a zero byte would become an
  // empty string.
  static const std::vector<std::string> pieces = {"\r",
                                                  "\n",
                                                  "\r\n",
                                                  "\x8D",
                                                  " \x8D",
                                                  "\x01",
                                                  "\x01MSGID: 2:250/1 1a2b\r",
                                                  "SEEN-BY: 250/1 2",
                                                  "--- ",
                                                  "---",
                                                  " * Origin: A node (2:250/1)",
                                                  " # Origin: x",
                                                  " > quoted",
                                                  "AB> ",
                                                  " ",
                                                  "   ",
                                                  "word",
                                                  "longerwordwithoutblanks",
                                                  "\x04",
                                                  "\xB3\xE9\x7F\x02\x1B",
                                                  "\t",
                                                  "\x03",
                                                  std::string(1, '\0')};
  std::string raw;
  // The count may be 0, so empty text is tried too.
  size_t count = random() % 400;
  for (size_t i = 0; i < count; ++i) {
    if (random() % 8 == 0) {
      // Runs of up to 139 equal letters exceed both wrap limits without offering a blank.
      raw += std::string(random() % 140, static_cast<char>('a' + random() % 26));
    } else {
      raw += pieces[random() % pieces.size()];
    }
  }
  return raw;
}

TEST(InboundTextTest, ConversionOverSpansMatchesTheByteAtATimeConversion) {
  // The fixed seed repeats the same trials on each run of a build, so the trial number in a
  // failure message finds the text again.
  std::mt19937 random(2026);
  for (int trial = 0; trial < 3000; ++trial) {
    InboundTextRules rules;
    rules.hideKludges = random() % 2;
    rules.hideSeenBy = random() % 2;
    rules.hideOrigin = random() % 2;
    rules.filter = random() % 2;
    // Gives 1 to 3. The quote colour stays 3, so some trials have quotes in the normal colour,
    // without codes.
    rules.normalColour = static_cast<uint8_t>(1 + random() % 3);
    std::string raw = randomRaw(random);
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());
    // Small buffers too, where the text is cut.
    size_t cleanCapacity = random() % 4 == 0 ? random() % 300 : BUFFER;
    // Either capacity can be 0, which must yield no output at all.
    size_t capacity = random() % 4 == 0 ? random() % 400 : BUFFER;

    std::vector<uint8_t> clean(cleanCapacity + 1, 0xEE), expectedClean(cleanCapacity + 1, 0xEE);
    size_t cleanLength = cleanInboundText(rules, bytes, raw.size(), clean.data(), cleanCapacity);
    size_t expectedCleanLength = reference::cleanOneByteAtATime(
        rules, bytes, raw.size(), expectedClean.data(), cleanCapacity);
    ASSERT_EQ(expectedCleanLength, cleanLength) << trial;
    // Compares the whole buffers, leftovers included: for "Hi\r\r" the length is 3, yet the second
    // CR still stands at index 3 and must match.
    ASSERT_EQ(expectedClean, clean) << trial;

    std::vector<uint8_t> converted(capacity + 1, 0xEE), expected(capacity + 1, 0xEE);
    // Both second passes read the same clean text, so a difference found below comes from the
    // second pass alone.
    size_t length = convertCleanText(rules, clean.data(), cleanLength, converted.data(), capacity);
    size_t expectedLength =
        reference::convertLineByLine(rules, clean.data(), cleanLength, expected.data(), capacity);
    ASSERT_EQ(expectedLength, length) << trial;
    ASSERT_EQ(expected, converted) << trial;
  }
}

}  // namespace
