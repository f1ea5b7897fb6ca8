/*
 * Compares whole strings from the text helpers of the bulletin file: padding, rounding, centring
 * and box rules. The tests share no state and open no file, so their order does not matter.
 */
#include "bullmake/bulletin_file.h"

#include <gtest/gtest.h>

TEST(BulletinNumbers, NumbersAndTextsAreRightAlignedAndLongerOnesTakeTheirRoom) {
  EXPECT_EQ(numberText(7, 3), "  7");
  // The sign counts towards the width: 14 less the two characters of -2 leaves 12 spaces.
  EXPECT_EQ(numberText(-2, 14), std::string(12, ' ') + "-2");
  EXPECT_EQ(numberText(123456789, 8), "123456789");
  EXPECT_EQ(numberText(0, 0), "0");
  EXPECT_EQ(alignedText("02/04/96", 14), "      02/04/96");
  EXPECT_EQ(alignedText("", 3), "   ");
}

TEST(BulletinNumbers, RealsHaveExactlyTheirDecimalsRoundedHalfAwayFromZero) {
  // In the 9.999 case the digits are cut to 9.99, and the carry then runs leftwards past the point
  // and puts a new 1 in front, giving 10.00. -0.001 loses its sign because only zeros are left
  // after rounding.
  struct Case {
    double value;
    int width;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5, 0, 0, "3"},
      {-2.5, 0, 0, "-3"},
      {0.125, 1, 2, "0.13"},
      {-0.125, 1, 2, "-0.13"},
      {0.375, 3, 2, "0.38"},
      {2.9, 3, 2, "2.90"},
      {9.999, 3, 2, "10.00"},
      {99.995117, 3, 2, "100.00"},
      {50, 12, 3, "      50.000"},
      {0, 12, 3, "       0.000"},
      {-0.001, 5, 2, " 0.00"},
      {7 / 2.0001, 2, 10, "3.4998250087"},
      {1e6 / 100, 3, 2, "10000.00"},
      // Halves that no double holds exactly: 3/40 is 0.075, 3/200 is 0.015.
      {3.0 / 40, 3, 2, "0.08"},
      {3.0 / 200, 3, 2, "0.02"},
      {-3.0 / 40, 3, 2, "-0.08"},
      {2.675, 3, 2, "2.68"},
      {1.0 / 3, 3, 2, "0.33"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(realText(c.value, c.width, c.decimals), c.text) << c.value;
  }
}

TEST(BulletinHeader, IsCentredInEightyColumns) {
  EXPECT_EQ(centredHeader("0123456789"), std::string(35, ' ') + "0123456789");
  // 77 spare columns halve to 38, so the odd one falls to the right; with 79 characters the single
  // spare column gives no space at all.
  EXPECT_EQ(centredHeader("abc"), std::string(38, ' ') + "abc");
  EXPECT_EQ(centredHeader(std::string(79, 'x')), std::string(79, 'x'));
  EXPECT_EQ(centredHeader(std::string(80, 'x')), std::string(80, 'x'));
  EXPECT_EQ(centredHeader(std::string(81, 'x')), std::string(81, 'x'));
  EXPECT_EQ(centredHeader(""), std::string(40, ' '));
}

TEST(BulletinBoxes, RulesJoinTheirRunsWithTees) {
  EXPECT_EQ(boxRule(BOX_TOP_LEFT, BOX_TEE_DOWN, BOX_TOP_RIGHT, {2, 1}), "\xDA\xC4\xC4\xC2\xC4\xBF");
  EXPECT_EQ(colourCode(4), std::string("\x03\x04", 2));
  EXPECT_EQ(filledTo("ab", 4), "ab  ");
  EXPECT_EQ(filledTo("abcdef", 4), "abcdef");
}
