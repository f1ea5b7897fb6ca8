/*
 * Checks the removal of colour codes, first on plain strings and then through fromPString. The
 * parameterized cases pair a stored text with the plain text expected from it, and cover codes at
 * the end, codes without a digit and both kinds of digit. The two tests at the end check which
 * bytes the length byte and the capacity let through.
 */
#include "mailproc/format/pstring_text.h"

#include <gtest/gtest.h>

#include "testsupport/param_names.h"
#include "testsupport/scratch.h"

namespace {

struct ColourCase {
  std::string stored;
  std::string plain;
};

// GoogleTest calls this to show a case, so a failure names the stored text.
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.stored);
}

class ColourCodeTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourCodeTest, DropsEachCodeWithItsDigit) {
  EXPECT_EQ(GetParam().plain, withoutColourCodes(GetParam().stored));
}

// Literals are split after a hex escape because a following digit or letter such as "b" would be
// read as part of it. The case with a zero byte gives its length, 4, since the text would
// otherwise end at that byte. In "^x^^1y" the first two "^" have no digit behind them and stay;
// the third goes with its "1".
INSTANTIATE_TEST_SUITE_P(Texts, ColourCodeTest,
                         ::testing::Values(ColourCase{"plain", "plain"},
                                           ColourCase{"\x03"
                                                      "1Hi",
                                                      "Hi"},
                                           ColourCase{"^5Hi^0", "Hi"},
                                           ColourCase{std::string("a\x03\x00"
                                                                  "b",
                                                                  4),
                                                      "ab"},
                                           ColourCase{"a\x03\x09"
                                                      "b",
                                                      "ab"},  // a byte 0-9 is a digit too
                                           ColourCase{"a^\x07"
                                                      "b",
                                                      "ab"},
                                           ColourCase{"end^", "end^"},  // last character: kept
                                           ColourCase{"end\x03", "end\x03"},  // likewise
                                           ColourCase{"^x^^1y", "^x^y"},  // no digit behind: kept
                                           ColourCase{"\x03\x0A"
                                                      "x",
                                                      "\x03\x0A"
                                                      "x"},  // 10 is no colour digit
                                           ColourCase{"^1^2^3", ""}, ColourCase{"", ""}),
                         ReadableParamName());

// The length 5 covers "^1ABC"; the code takes two of these characters, and "DEFG" is not drawn in
// to replace them.
TEST(FromPString, TakesTheCharactersTheLengthByteCovers) {
  Bytes record =
      bytesOf(std::string("\x05"
                          "^1ABCDEFG",
                          10));
  EXPECT_EQ("ABC", fromPString(record.data(), 0, 8));
}

// The length byte says 255 and the capacity is 8, so "OUTSIDE" would show up if the clamp failed.
TEST(FromPString, ALengthAboveTheCapacityCountsAsTheCapacity) {
  Bytes record = bytesOf(
      "\xFF"
      "abcdefgh"
      "OUTSIDE");
  EXPECT_EQ("abcdefgh", fromPString(record.data(), 0, 8));
}

}  // namespace
