// talvenor-base list, read and stats end to end, on a base written byte by
// byte: the rows and figures worked out from the fixtures, and the bytes a
// network can put into names, subjects and texts shown as CP437 glyphs,
// never as controls, in valid UTF-8 and JSON.
#include <gtest/gtest.h>

#include "testsupport/base_fixture.h"
#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"

namespace {

// A sender with an escape sequence and a bell, a subject with a colour
// code, CP437's 0x9B (a CSI on a terminal that reads it as C1) and a line
// end, a text with an escape and a NUL.
const std::string HOSTILE_FROM = "Evil\x1b[2J\x07";
const std::string HOSTILE_SUBJECT = "^3Hot \x9b news & <b>\n";

std::vector<FixtureMessage> messages() {
  FixtureMessage first;
  first.header.fromName3 = HOSTILE_FROM;
  first.header.toName1 = "Arne \"AV\" Voss";
  first.header.subject = HOSTILE_SUBJECT;
  first.text = lineRecordBytes(std::string("Clear \x1b[31m\0!", 13));
  first.serial = 7;
  first.status = 0x80;
  FixtureMessage second = receivedQuotedReply(8);
  second.postedAt = dosDateTime(2026, 12, 31, 2, 30, 0);
  FixtureMessage third;
  third.header.subject = "Held back";
  third.text = lineRecordBytes("Third");
  third.serial = 9;
  third.status = 0x05;
  FixtureMessage fourth;
  fourth.header.subject = "To send";
  fourth.text = lineRecordBytes("Fourth");
  fourth.serial = 10;
  fourth.status = 0x01;
  return {first, second, third, fourth};
}

void writeSite(DovrecalHome& home) {
  AreaFixture area = areaHeldIn("GENERAL", home.holding("GENERAL"), 1);
  area.nextSerial = 11;
  home.writeBoards({area});
  writeFixtureBase(home, "GENERAL", buildFixtureBase(messages()));
}

// Whether text is valid UTF-8 holding no control character but LF.
bool isCleanUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    size_t extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 9;
    if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
    if (extra == 0 && ((b < 0x20 && b != '\n') || b == 0x7F)) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<uint8_t>(text[i + k]) >> 6) != 2) return false;
    if (extra == 1 && b < 0xC2) return false;  // no overlong form, and no C1 control
    i += extra + 1;
  }
  return true;
}

TEST(BaseList, ShowsARowPerMessageWithItsStateAndTheNetworksBytesAsGlyphs) {
  DovrecalHome home;
  writeSite(home);
  BinaryResult result = runBaseBinary(home, {"list", "general"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(isCleanUtf8(result.out)) << result.out;
  // ESC is the left arrow, the bell the bullet, 0x9B the cent sign; the
  // colour code ^3 is gone.
  EXPECT_NE(result.out.find("    1          7  1996-02-05 13:45:30  sent      "
                            "Evil\u2190[2J\u2022             Arne \"AV\" Voss        "
                            "Hot \u00a2 news & <b>\u25d9\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("    2          8  2026-12-31 02:30:00  received  Arne Voss"),
            std::string::npos);
  EXPECT_NE(result.out.find("    3          9  1996-02-05 13:45:30  held      "),
            std::string::npos);
  EXPECT_NE(result.out.find("    4         10  1996-02-05 13:45:30  waiting   "),
            std::string::npos);
}

TEST(BaseList, JsonIsValidUtf8WithTheTextsEscaped) {
  DovrecalHome home;
  writeSite(home);
  BinaryResult result = runBaseBinary(home, {"list", "GENERAL", "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(isCleanUtf8(result.out)) << result.out;
  EXPECT_NE(
      result.out.find("{\"number\": 1, \"serial\": 7, \"date\": \"1996-02-05 13:45:30\", "
                      "\"state\": \"sent\", \"from\": \"Evil\u2190[2J\u2022\", \"to\": "
                      "\"Arne \\\"AV\\\" Voss\", \"subject\": \"Hot \u00a2 news & <b>\u25d9\"}"),
      std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.substr(0, 34), "{\"area\": \"GENERAL\", \"messages\": [\n");
}

TEST(BaseRead, GivesHeaderAndTextPlainInColourAndAsAnEscapedPage) {
  DovrecalHome home;
  writeSite(home);
  BinaryResult plain = runBaseBinary(home, {"read", "GENERAL", "2"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out,
            "Area:    GENERAL #2\nFrom:    Arne Voss\nTo:      All\nSubject: Hello\n"
            "Date:    2026-12-31 02:30:00\nSerial:  8, received\n\nSecond\n> quote\n");

  BinaryResult colour = runBaseBinary(home, {"read", "GENERAL", "2", "--colour"});
  ASSERT_EQ(colour.exitCode, 0) << colour.err;
  // The normal colour 1 and the quote colour 3 of the line records.
  EXPECT_NE(colour.out.find("\x1b[0;1;34mSecond\x1b[0m\n\x1b[0;1;36m> quote\x1b[0m\n"),
            std::string::npos)
      << colour.out;

  BinaryResult hostile = runBaseBinary(home, {"read", "GENERAL", "1", "--colour"});
  ASSERT_EQ(hostile.exitCode, 0) << hostile.err;
  std::string shown = hostile.out;
  for (size_t at; (at = shown.find("\x1b[0")) != std::string::npos;)
    shown.erase(at, shown.find('m', at) - at + 1);  // our own colours
  EXPECT_TRUE(isCleanUtf8(shown)) << shown;
  EXPECT_NE(shown.find("Clear \u2190[31m !"), std::string::npos) << shown;

  BinaryResult page = runBaseBinary(home, {"read", "GENERAL", "1", "--html"});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  EXPECT_TRUE(isCleanUtf8(page.out));
  EXPECT_NE(page.out.find("<title>GENERAL #1: Hot \u00a2 news &amp; &lt;b&gt;\u25d9</title>"),
            std::string::npos)
      << page.out;
  EXPECT_NE(page.out.find("Arne &quot;AV&quot; Voss"), std::string::npos);
  EXPECT_EQ(page.out.find("<b>"), std::string::npos);

  BinaryResult missing = runBaseBinary(home, {"read", "GENERAL", "5"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("no message #5 in GENERAL (it holds 4)"), std::string::npos);
}

TEST(BaseStats, CountsMessagesBytesWaitingHeldAndTheRoomLeft) {
  DovrecalHome home;
  writeSite(home);
  AreaFixture area = areaHeldIn("GENERAL", home.holding("GENERAL"), 1);
  area.nextSerial = 11;
  home.writeBoards({area, areaHeldIn("EMPTY", home.holding("EMPTY"), 2)});
  FixtureBase base = buildFixtureBase(messages());
  int64_t bytes = static_cast<int64_t>(base.brd.size() + base.mix.size());
  int64_t left = 4294967295LL - static_cast<int64_t>(base.brd.size());
  BinaryResult result = runBaseBinary(home, {"stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  char row[160];
  std::snprintf(row, sizeof row,
                "GENERAL         4  %12lld        1        1           11  %13lld\n",
                static_cast<long long>(bytes), static_cast<long long>(left));
  EXPECT_NE(result.out.find(row), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("EMPTY           0             0        0        0            0  "
                            "   4294967295\n"),
            std::string::npos)
      << result.out;
  BinaryResult json = runBaseBinary(home, {"stats", "--json"});
  ASSERT_EQ(json.exitCode, 0);
  EXPECT_NE(
      json.out.find("{\"area\": \"GENERAL\", \"messages\": 4, \"bytes\": " + std::to_string(bytes) +
                    ", \"waiting\": 1, \"held\": 1, \"next_serial\": 11, \"bytes_left\": " +
                    std::to_string(left) + "}"),
      std::string::npos)
      << json.out;
}

}  // namespace
