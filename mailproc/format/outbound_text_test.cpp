/*
 * Feeds line records to buildOutboundBody and checks the finished body. A test takes its rules
 * from echoRules or plainRules, has its lines encoded by records and passes them through build,
 * which also guards the end of the buffer. Expected texts are put together from the constants for
 * the MSGID line, the PID line and the closing lines. Tests of cut input and of the buffer's
 * limits work on the raw record bytes, so that they can choose limit and capacity themselves.
 */
#include "mailproc/format/outbound_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/bytes.h"

namespace {

constexpr size_t BUFFER = 16384;

// The serial is in lower case and padded to eight digits, as "%08lx" gives it.
const std::string MSGID = "\x01MSGID: 1:234/56.7 3116504a\r";
const std::string PID = "\x01PID: Dovrecal 2.01\r";
// The leading CR leaves an empty line between the last hard-ended text line and the tear line.
const std::string TAIL = "\r--- Dovrecal v2.01\r * Origin: Talvenor BBS (1:234/56.7)\r";

OutboundTextRules echoRules() {
  OutboundTextRules rules;
  rules.echoMail = true;
  rules.markedLines = rules.taggedLines = rules.centre = rules.addOrigin = true;
  rules.zone = 1;
  rules.net = 234;
  rules.node = 56;
  rules.point = 7;
  rules.origin = "Talvenor BBS";
  rules.serial = 0x3116504a;
  return rules;
}

// Address, origin text and serial stay as echoRules set them, so a case that turns addOrigin back
// on can still expect TAIL.
OutboundTextRules plainRules() {
  OutboundTextRules rules = echoRules();
  rules.echoMail = false;
  rules.markedLines = rules.taggedLines = rules.centre = rules.addOrigin = false;
  return rules;
}

// A record is the mark 0xFF, a length byte and the content, so "one" takes 5 bytes. A line must
// not exceed 255 bytes: the cast would shorten the count while the whole content is still
// appended.
Bytes records(const std::vector<std::string>& lines) {
  Bytes text;
  for (const std::string& line : lines) {
    text.push_back(0xFF);
    text.push_back(static_cast<uint8_t>(line.size()));
    text += Bytes(line.begin(), line.end());
  }
  return text;
}

// The vector is one byte longer than the capacity passed on, and that byte must still hold 0xEE
// afterwards. The capacity must be at least 1, since the length is expected to lie below it.
std::string build(const OutboundTextRules& rules, const Bytes& text, size_t limit,
                  size_t capacity = BUFFER) {
  std::vector<uint8_t> body(capacity + 1, 0xEE);
  size_t length = buildOutboundBody(rules, text.data(), text.size(), limit, body.data(), capacity);
  EXPECT_LT(length, capacity);
  EXPECT_EQ(0, body[length]) << "terminating zero byte";
  EXPECT_EQ(0xEE, body[capacity]) << "wrote past the buffer";
  return std::string(reinterpret_cast<const char*>(body.data()), length);
}

std::string build(const OutboundTextRules& rules, const std::vector<std::string>& lines) {
  Bytes text = records(lines);
  return build(rules, text, text.size());
}

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

TEST(OutboundTextTest, EchoMailBodyWithMsgidPidTearAndOrigin) {
  EXPECT_EQ(MSGID + PID + "Hello there.\r" + TAIL + "\r\n", build(echoRules(), {"Hello there."}));
}

TEST(OutboundTextTest, OtherAreasHaveNoMsgid) {
  OutboundTextRules rules = echoRules();
  rules.echoMail = false;
  EXPECT_EQ(PID + "Hi\r" + TAIL + "\r\n", build(rules, {"Hi"}));
}

struct JoinCase {
  const char* name;
  OutboundTextRules rules;
  std::vector<std::string> lines;
  std::string text;  // between the PID line and CR LF
};

TEST(OutboundTextTest, JoiningAndSpecialLines) {
  std::string seventy(70, 'a');
  // flowsOn rejects a blank only as the first character, so one further in must not end the line
  // hard.
  seventy[10] = ' ';
  std::string twenty(20, 'b');
  // 60 and 61 lie on either side of FLOWING_LINE: a line flows only when it is longer than 60.
  std::string sixty(60, 'c');
  std::string sixtyOne(61, 'd');
  OutboundTextRules noCentre = plainRules();
  noCentre.markedLines = noCentre.taggedLines = true;
  OutboundTextRules filtered = plainRules();
  filtered.filter = true;
  OutboundTextRules withOrigin = plainRules();
  withOrigin.addOrigin = true;
  OutboundTextRules centre = plainRules();
  centre.markedLines = centre.taggedLines = centre.centre = true;

  // Centring halves the free columns and rounds down: "Title" leaves 75 of 80, so 37 blanks;
  // "Heading" leaves 73, so 36. In the quote cases the ">" stands at index 4, which ends hard, and
  // at index 6, which flows. An empty line after a flowing one puts two CRs behind the joining
  // blank: one ends the open line, the other the empty line itself. The first line is treated as
  // if an open line came before it.
  std::vector<JoinCase> cases = {
      {"a line of 70 flows into the next",
       plainRules(),
       {seventy, twenty},
       seventy + " " + twenty + "\r"},
      {"60 characters end hard", plainRules(), {sixty, twenty}, sixty + "\r" + twenty + "\r"},
      {"61 characters flow", plainRules(), {sixtyOne, twenty}, sixtyOne + " " + twenty + "\r"},
      {"a quote within 6 columns ends hard",
       plainRules(),
       {"  AB> " + sixty, twenty},
       "  AB> " + sixty + "\r" + twenty + "\r"},
      {"a > beyond 6 columns flows",
       plainRules(),
       {"abcdef>" + sixty, twenty},
       "abcdef>" + sixty + " " + twenty + "\r"},
      {"a line beginning with a blank ends hard",
       plainRules(),
       {" " + sixty, twenty},
       " " + sixty + "\r" + twenty + "\r"},
      {"a long tear line ends hard",
       plainRules(),
       {"--- " + sixty, twenty},
       "--- " + sixty + "\r" + twenty + "\r"},
      {"a long origin line ends hard",
       plainRules(),
       {" # Origin: " + sixty, twenty},
       " # Origin: " + sixty + "\r" + twenty + "\r"},
      {"an empty line after a flowing line gets a CR first",
       plainRules(),
       {sixtyOne, "", twenty},
       sixtyOne + " \r\r" + twenty + "\r"},
      {"an empty line after a hard end does not",
       plainRules(),
       {twenty, "", twenty},
       twenty + "\r\r" + twenty + "\r"},
      {"an empty first line gets a CR first", plainRules(), {"", twenty}, "\r\r" + twenty + "\r"},
      {"colour codes are removed", plainRules(), {"\x03\x05Red\x03\x01 ^3blue ^"}, "Red blue ^\r"},
      {"trailing blanks are removed", plainRules(), {"abc   "}, "abc\r"},
      {"a line of one blank stays", plainRules(), {" "}, " \r"},
      {"blanks alone keep one", plainRules(), {"   "}, " \r"},
      {"marked line is special and centred",
       centre,
       {twenty, "\x02Title"},
       twenty + "\r" + blanks(37) + "Title\r"},
      {"tagged line is special and centred",
       centre,
       {twenty, "`#[Heading"},
       twenty + "\r" + blanks(36) + "Heading\r"},
      {"special first line gets a CR first", centre, {"\x02Title"}, "\r" + blanks(37) + "Title\r"},
      {"special line after a flowing line gets a CR first",
       centre,
       {sixtyOne, "\x02Title"},
       sixtyOne + " \r" + blanks(37) + "Title\r"},
      {"a long special line ends hard and is not centred",
       centre,
       {twenty, "\x02" + std::string(80, 'x'), twenty},
       twenty + "\r" + std::string(80, 'x') + "\r" + twenty + "\r"},
      {"special lines without centring", noCentre, {"\x02Title", "`#[Tag"}, "\rTitle\rTag\r"},
      {"marks stay when the area has no special lines",
       plainRules(),
       {"\x02Title", "`#[Tag"},
       "\x02Title\r`#[Tag\r"},
      {"filter keeps byte 2", filtered, {"a\x01\x02\x80"}, "a*\x02*\r"},
      {"a star origin line of its own: no tail",
       withOrigin,
       {"Text", " * Origin: Mine (1:2/3)"},
       "Text\r * Origin: Mine (1:2/3)\r"},
      {"a hash origin line still gets the tail",
       withOrigin,
       {"Text", " # Origin: Mine (1:2/3)"},
       "Text\r # Origin: Mine (1:2/3)\r" + TAIL},
      {"no text at all", withOrigin, {}, TAIL},
  };
  // No rule set here has echoMail on, so the PID line opens the body in each case.
  for (const JoinCase& c : cases) {
    EXPECT_EQ(PID + c.text + "\r\n", build(c.rules, c.lines)) << c.name;
  }
}

TEST(OutboundTextTest, ReadingStopsAtARecordWithoutLineMark) {
  Bytes text = records({"one"});
  // A 0 where the mark should be ends the reading, so the intact record behind it is not reached.
  text += Bytes{0x00, 0x03};
  text += records({"two"});
  EXPECT_EQ(PID + "one\r\r\n", build(plainRules(), text, text.size()));
}

TEST(OutboundTextTest, ARecordBeginningBeforeTheLimitIsReadWhole) {
  // The records begin at offsets 0, 5 and 10; of these, 0 and 5 lie before the limit of 6.
  Bytes text = records({"one", "two", "three"});
  // The limit falls inside "two": it is read whole, "three" is not.
  EXPECT_EQ(PID + "one\rtwo\r\r\n", build(plainRules(), text, 6));
}

TEST(OutboundTextTest, ARecordCutByTheEndOfTheFileKeepsWhatIsThere) {
  Bytes text = records({"one", "twelve"});
  // 13 bytes become 10: the second length byte still says 6, but 3 content bytes are left.
  text.resize(text.size() - 3);
  EXPECT_EQ(PID + "one\rtwe\r\r\n", build(plainRules(), text, 100));
}

TEST(OutboundTextTest, BodyStaysWithinItsBufferAndEndsWithWholeLines) {
  // 16,383 bytes of short special lines become centred lines of 40
  // characters: far more than the buffer holds.
  Bytes text;
  while (text.size() + 3 <= 16383) text += records({"\x02x"});
  // Centring turns each 4-byte record into 41 bytes of body, so the lines must stop early to leave
  // room for the tail.
  std::string body = build(echoRules(), text, 16383);
  EXPECT_LE(body.size() + 1, BUFFER);
  std::string expectedEnd = blanks(39) + "x\r" + TAIL + "\r\n";
  EXPECT_EQ(expectedEnd, body.substr(body.size() - expectedEnd.size()));
  std::string centred = blanks(39) + "x\r";
  size_t linesStart = MSGID.size() + PID.size() + 1;  // the first special line's CR
  size_t linesLength = body.size() - linesStart - TAIL.size() - 2;
  // Whole lines take 41 bytes each, so a remainder would mean that one had been cut.
  EXPECT_EQ(0u, linesLength % centred.size());
  EXPECT_GT(body.size() + 1 + centred.size(), BUFFER - TAIL.size() - 2);
}

TEST(OutboundTextTest, BodyWithoutAddedOriginUsesTheWholeBuffer) {
  // With addOrigin off, only three bytes are held back, for CR LF and the zero byte.
  OutboundTextRules rules = plainRules();
  rules.markedLines = rules.centre = true;
  Bytes text;
  while (text.size() + 3 <= 16383) text += records({"\x02x"});
  std::string body = build(rules, text, 16383);
  // After the PID line (20 bytes): the first special line with the CR
  // before it (42 bytes), then 398 more of 41 bytes fill 16,380 of the
  // 16,381 bytes left beside CR LF and the zero byte.
  EXPECT_EQ(16382u, body.size());
  EXPECT_EQ(blanks(39) + "x\r\r\n", body.substr(body.size() - 43));
}

TEST(OutboundTextTest, ABufferTooSmallForTheOpeningLinesGetsTheirFirstBytesTerminated) {
  Bytes text = records({"Hello"});
  // Capacity 1 holds just the zero byte, 12 ends inside the MSGID line, and the last, 31, takes
  // that line's 28 bytes and two of the PID line. The closing lines need more than any of these,
  // so no room is left for "Hello".
  for (size_t capacity : {size_t{1}, size_t{12}, MSGID.size() + 3}) {
    SCOPED_TRACE(capacity);
    EXPECT_EQ((MSGID + PID).substr(0, capacity - 1),
              build(echoRules(), text, text.size(), capacity));
  }
}

TEST(OutboundTextTest, ColourCodesAreRemovedWhereverTheyStandInALongLine) {
  // Bytes beside the code characters (2, 4, 0x83, 0x5D, 0x5F, 0xDE) stay.
  const std::string neighbours = "\x02\x04\x83\x5D\x5F\xDE";
  for (const char* code : {"\x03\x05", "^7"}) {
    // plainLine copies eight bytes at a time until a word may hold a code. Behind the six
    // neighbour bytes the code starts at offsets 6 to 25, so it meets each position in a word; at
    // offset 7 its digit already belongs to the next word.
    for (size_t at = 0; at < 20; ++at) {
      SCOPED_TRACE(std::string(code) + " after " + std::to_string(at));
      std::string before = neighbours + std::string(at, 'a');
      // The second code comes after the first, where plainLine goes byte by byte. The final "^"
      // has no digit behind it and stays.
      std::string stored = before + code + "bcdefghij" + "\x03" + "9" + "klmnopqrst" + "^";
      std::string plain = before + "bcdefghij" + "klmnopqrst" + "^";
      EXPECT_EQ(PID + plain + "\r\r\n", build(plainRules(), {stored}));
    }
  }
}

}  // namespace
