/*
 * Compares the title image cell by cell with character codes, attributes and positions written out
 * here, so the expected values do not follow the constants of the drawing code. Most of the checks
 * read the bytes of titleScreenImage() directly and need no screen; the last test alone goes
 * through video memory.
 */
#include "setup/title_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct Cell {
  uint8_t character;
  uint8_t attribute;
};

// Screen rows and columns from 1, as the PC counts them.
Cell cellAt(int row, int column) {
  const uint8_t* c = titleScreenImage() + 2 * ((row - 1) * 80 + column - 1);
  return {c[0], c[1]};
}

// Both bytes count: a space in another attribute, such as the banner's 0x08, is not blank.
bool isBlankCell(Cell c) {
  return c.character == ' ' && c.attribute == 0x0F;
}

TEST(TitleImage, FrameRunsFromColumn2To79OverRows1To14) {
  for (int column = 2; column <= 79; ++column) {
    bool corner = column == 2 || column == 79;
    EXPECT_EQ(cellAt(1, column).character, corner ? 0xDB : 0xDF) << column;
    EXPECT_EQ(cellAt(14, column).character, corner ? 0xDB : 0xDC) << column;
    EXPECT_EQ(cellAt(1, column).attribute, 0x7F);
    EXPECT_EQ(cellAt(14, column).attribute, 0x7F);
  }
  for (int row = 1; row <= 14; ++row) {
    EXPECT_EQ(cellAt(row, 2).character, 0xDB) << row;
    EXPECT_EQ(cellAt(row, 79).character, 0xDB) << row;
    EXPECT_EQ(cellAt(row, 79).attribute, 0x7F) << row;
    EXPECT_TRUE(isBlankCell(cellAt(row, 1))) << row;
    EXPECT_TRUE(isBlankCell(cellAt(row, 80))) << row;
  }
}

TEST(TitleImage, BannerStandsInRow2FromColumn6InDarkGrey) {
  std::string banner;
  // The spaces inside the banner carry 0x08 as well, so the loop stops only at the first cell
  // after it, which has 0x0F.
  for (int column = 6; cellAt(2, column).attribute == 0x08; ++column)
    banner += static_cast<char>(cellAt(2, column).character);
  EXPECT_EQ(banner.rfind("Talvenor", 0), 0u) << banner;
  EXPECT_NE(banner.find("1.00"), std::string::npos) << banner;
  for (int column = 3; column < 6; ++column) EXPECT_TRUE(isBlankCell(cellAt(2, column)));
}

TEST(TitleImage, NameIsDrawnInRows3To12FromShadesAndBlocksOnly) {
  // The banner's 0x08 is not among the attributes, since row 2 lies outside the rows checked.
  const std::set<uint8_t> characters = {' ', 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF};
  const std::set<uint8_t> attributes = {0x0F, 0x7F, 0x77, 0x07};
  int drawn = 0;
  for (int row = 3; row <= 12; ++row) {
    for (int column = 3; column <= 78; ++column) {
      Cell c = cellAt(row, column);
      EXPECT_TRUE(characters.count(c.character)) << row << "," << column;
      EXPECT_TRUE(attributes.count(c.attribute)) << row << "," << column;
      if (c.character != ' ') {
        EXPECT_NE(c.attribute, 0x0F) << row << "," << column;
      }
      drawn += c.character != ' ';
    }
  }
  EXPECT_GT(drawn, 200);
  // Row 13 lies between the base line and the frame's bottom row and must stay empty.
  for (int column = 3; column <= 78; ++column)
    EXPECT_TRUE(isBlankCell(cellAt(13, column))) << column;
}

TEST(TitleImage, RowsBelowTheFrameAreBlankInWhiteOnBlack) {
  for (int row = 15; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_TRUE(isBlankCell(cellAt(row, column))) << row << "," << column;
}

TEST(TitleImage, ShowingItCopiesAll4000BytesIntoVideoMemory) {
  // The screen is reset first so that the match comes from this copy, and again at the end for the
  // tests that follow.
  resetScreen();
  showTitleScreen();
  EXPECT_EQ(std::memcmp(textVideoMemory(), titleScreenImage(), TITLE_IMAGE_BYTES), 0);
  resetScreen();
}

}  // namespace
