#include "platform/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/host.h"

namespace {
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostSetup setup;
    setup.testHooks.transcriptCapture = &transcript;
    configureHost(setup);
    resetScreen();
  }
  void TearDown() override { configureHost(HostSetup{}); }

  // Screen coordinates, 1-based.
  static uint8_t charAt(int column, int row) {
    return textVideoMemory()[((row - 1) * SCREEN_COLUMNS + column - 1) * 2];
  }
  static uint8_t attributeAt(int column, int row) {
    return textVideoMemory()[((row - 1) * SCREEN_COLUMNS + column - 1) * 2 + 1];
  }
  // Row r filled with the letter 'A' + r - 1.
  static void fillScreenWithLetters() {
    for (int row = 1; row <= 25; ++row) {
      for (int c = 0; c < SCREEN_COLUMNS; ++c) {
        textVideoMemory()[((row - 1) * SCREEN_COLUMNS + c) * 2] =
            static_cast<uint8_t>('A' + row - 1);
      }
    }
    videoMemoryChanged();
  }
  static std::string rowText(int row, int from = 1, int to = SCREEN_COLUMNS) {
    std::string text;
    for (int c = from; c <= to; ++c) text += static_cast<char>(charAt(c, row));
    return text;
  }

  std::string transcript;
};

TEST_F(ScreenTest, StartsEmptyWithAttribute7AndTheCursorTopLeft) {
  writeText("leftover");
  setTextAttribute(0x1E);
  setWindow(10, 10, 20, 20);
  resetScreen();
  for (int i = 0; i < TEXT_VIDEO_BYTES; i += 2) {
    ASSERT_EQ(textVideoMemory()[i], ' ') << i;
    ASSERT_EQ(textVideoMemory()[i + 1], 7) << i;
  }
  EXPECT_EQ(textAttribute(), 7);
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
  gotoXY(80, 25);  // the window is the whole screen again
  EXPECT_EQ(whereX(), 80);
  EXPECT_EQ(whereY(), 25);
}

TEST_F(ScreenTest, CharactersTakeTheCurrentAttribute) {
  setTextAttribute(0x1F);
  writeText("A");
  setTextAttribute(0x8C);
  writeText("B");
  EXPECT_EQ(charAt(1, 1), 'A');
  EXPECT_EQ(attributeAt(1, 1), 0x1F);
  EXPECT_EQ(charAt(2, 1), 'B');
  EXPECT_EQ(attributeAt(2, 1), 0x8C);
  EXPECT_EQ(whereX(), 3);
}

TEST_F(ScreenTest, LineFeedGoesDownWithoutReturningToColumnOne) {
  writeText("abc\n");
  EXPECT_EQ(whereX(), 4);
  EXPECT_EQ(whereY(), 2);
  writeText("d\r");
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 2);
  EXPECT_EQ(charAt(4, 2), 'd');
}

TEST_F(ScreenTest, BackspaceMovesBackWithoutErasingAndStopsAtColumnOne) {
  writeText("ab\b");
  EXPECT_EQ(whereX(), 2);
  EXPECT_EQ(charAt(2, 1), 'b');
  writeText("\b\b\b");
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
}

TEST_F(ScreenTest, BellAndOtherControlBytes) {
  writeText("\a");
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(charAt(1, 1), ' ');
  // Bytes other than CR, LF, BS and BEL are characters (0x10 is a triangle
  // on the PC screen).
  writeChar(0x10);
  writeChar(0x1A);
  writeChar(0);
  EXPECT_EQ(charAt(1, 1), 0x10);
  EXPECT_EQ(charAt(2, 1), 0x1A);
  EXPECT_EQ(charAt(3, 1), 0);
  EXPECT_EQ(whereX(), 4);
}

TEST_F(ScreenTest, ACharacterInColumn80MovesTheCursorToTheNextRowAtOnce) {
  // The string compiler's rule under its banner.
  writeLine("Talvenor String Compiler Version 1.00");
  for (int i = 0; i < 80; ++i) writeChar(0xC4);
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 3);
  EXPECT_EQ(charAt(80, 2), 0xC4);
  // So 80 characters and CR LF leave an empty row.
  writeLine();
  EXPECT_EQ(whereY(), 4);
}

TEST_F(ScreenTest, LineFeedOnTheLastRowScrollsTheScreen) {
  for (int i = 1; i <= 25; ++i) {
    writeText("line " + std::to_string(i));
    if (i < 25) writeText("\r\n");
  }
  setTextAttribute(0x1F);
  writeText("\r\n");
  EXPECT_EQ(whereY(), 25);
  EXPECT_EQ(rowText(1, 1, 6), "line 2");
  EXPECT_EQ(rowText(24, 1, 7), "line 25");
  EXPECT_EQ(rowText(25), std::string(80, ' '));
  EXPECT_EQ(attributeAt(1, 25), 0x1F);  // the new row is blank in the current attribute
}

TEST_F(ScreenTest, LineFeedOnTheWindowsLastRowScrollsTheWindowAlone) {
  fillScreenWithLetters();
  setWindow(11, 5, 30, 7);
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
  clearWindow();
  writeText("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(whereX(), 5);
  EXPECT_EQ(whereY(), 3);
  // Inside the window: two, three, four; the row left of and right of it
  // and the rows above and below are untouched.
  EXPECT_EQ(rowText(5, 11, 30), "two" + std::string(17, ' '));
  EXPECT_EQ(rowText(6, 11, 30), "three" + std::string(15, ' '));
  EXPECT_EQ(rowText(7, 11, 30), "four" + std::string(16, ' '));
  EXPECT_EQ(rowText(5, 1, 10), std::string(10, 'E'));
  EXPECT_EQ(rowText(5, 31, 80), std::string(50, 'E'));
  EXPECT_EQ(rowText(4), std::string(80, 'D'));
  EXPECT_EQ(rowText(8), std::string(80, 'H'));
}

// The whole width moves as one block of rows, a narrower window row by row;
// in both only the window's cells move, and its new last row is blank.
TEST_F(ScreenTest, AScrollMovesTheWindowsRowsAndNothingOutsideIt) {
  struct Window {
    int left, top, right, bottom;  // 1-based, as setWindow takes them
  };
  const Window windows[] = {
      {1, 1, 80, 25}, {1, 5, 80, 7}, {11, 5, 30, 7}, {1, 24, 80, 25}, {79, 1, 80, 3},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(std::to_string(w.left) + "," + std::to_string(w.top) + " to " +
                 std::to_string(w.right) + "," + std::to_string(w.bottom));
    resetScreen();
    fillScreenWithLetters();
    setWindow(w.left, w.top, w.right, w.bottom);
    // 'a', 'b', ... in the first column of each row of the window; the line
    // feed after the last scrolls the window by one row.
    int height = w.bottom - w.top + 1;
    for (int k = 0; k < height; ++k) writeText(std::string(1, static_cast<char>('a' + k)) + "\r\n");
    std::string wrong;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        char expected = static_cast<char>('A' + row - 1);
        if (row >= w.top && row <= w.bottom && column >= w.left && column <= w.right) {
          int k = row - w.top;  // the row below it moved here
          expected = row == w.bottom    ? ' '
                     : column == w.left ? static_cast<char>('a' + k + 1)
                                        : static_cast<char>('A' + row);
        }
        if (charAt(column, row) != expected)
          wrong += " " + std::to_string(column) + "," + std::to_string(row);
      }
    }
    EXPECT_EQ("", wrong) << "cells that differ";
  }
}

// Line after line at the bottom of the whole screen, past the point where
// the rows have moved back to where they started and beyond.
TEST_F(ScreenTest, ManyScrollsOfTheWholeScreenKeepEveryRowInPlace) {
  for (int lines : {25, 26, 50, 51, 52, 100, 1000}) {
    SCOPED_TRACE(lines);
    resetScreen();
    for (int n = 1; n <= lines; ++n) {
      setTextAttribute(static_cast<uint8_t>(n % 16));
      writeLine("line " + std::to_string(n));
    }
    for (int row = 1; row <= 24; ++row) {
      int n = lines - 24 + row;
      std::string text = "line " + std::to_string(n);
      EXPECT_EQ(text + std::string(80 - text.size(), ' '), rowText(row)) << row;
      EXPECT_EQ(n % 16, attributeAt(1, row)) << row;
    }
    EXPECT_EQ(std::string(80, ' '), rowText(25));
  }
}

TEST_F(ScreenTest, WritingWrapsAtTheWindowsRightEdge) {
  setWindow(1, 1, 10, 3);
  writeText("0123456789ab");
  EXPECT_EQ(rowText(1, 1, 11), "0123456789 ");
  EXPECT_EQ(rowText(2, 1, 2), "ab");
  EXPECT_EQ(whereX(), 3);
  EXPECT_EQ(whereY(), 2);
  writeText("\rx");
  EXPECT_EQ(charAt(1, 2), 'x');  // CR goes to the window's first column
}

TEST_F(ScreenTest, GotoXYIsWindowRelativeAndIgnoredOutsideTheWindow) {
  setWindow(21, 6, 40, 10);
  gotoXY(3, 2);
  EXPECT_EQ(whereX(), 3);
  EXPECT_EQ(whereY(), 2);
  writeText("*");
  EXPECT_EQ(charAt(23, 7), '*');
  struct Place {
    int x, y;
  };
  for (Place outside : {Place{0, 1}, Place{1, 0}, Place{21, 1}, Place{1, 6}, Place{-1, -1}}) {
    gotoXY(outside.x, outside.y);
    EXPECT_EQ(whereX(), 4) << outside.x << "," << outside.y;
    EXPECT_EQ(whereY(), 2) << outside.x << "," << outside.y;
  }
}

TEST_F(ScreenTest, AWindowThatDoesNotFitTheScreenIsIgnored) {
  gotoXY(5, 5);
  for (auto w : {std::array{0, 1, 80, 25}, std::array{1, 1, 81, 25}, std::array{1, 1, 80, 26},
                 std::array{10, 1, 9, 25}, std::array{1, 10, 80, 9}}) {
    setWindow(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(whereX(), 5);
    EXPECT_EQ(whereY(), 5);
  }
}

TEST_F(ScreenTest, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  fillScreenWithLetters();
  setWindow(5, 3, 8, 4);
  setTextAttribute(0x30);
  gotoXY(2, 2);
  clearWindow();
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
  EXPECT_EQ(rowText(3), "CCCC    " + std::string(72, 'C'));
  EXPECT_EQ(rowText(4), "DDDD    " + std::string(72, 'D'));
  EXPECT_EQ(rowText(2), std::string(80, 'B'));
  EXPECT_EQ(attributeAt(5, 3), 0x30);
  EXPECT_EQ(attributeAt(8, 4), 0x30);
  EXPECT_EQ(attributeAt(9, 4), 7);
}

TEST_F(ScreenTest, ClearToEndOfLineStopsAtTheWindowEdgeAndLeavesTheCursor) {
  writeText(std::string(80, '#'));
  writeText(std::string(80, '#'));
  setWindow(1, 1, 40, 25);
  gotoXY(11, 2);
  setTextAttribute(0x4F);
  clearToEndOfLine();
  EXPECT_EQ(whereX(), 11);
  EXPECT_EQ(whereY(), 2);
  EXPECT_EQ(rowText(2), std::string(10, '#') + std::string(30, ' ') + std::string(40, '#'));
  EXPECT_EQ(attributeAt(10, 2), 7);
  EXPECT_EQ(attributeAt(11, 2), 0x4F);
  EXPECT_EQ(attributeAt(40, 2), 0x4F);
  EXPECT_EQ(attributeAt(41, 2), 7);
  EXPECT_EQ(rowText(1), std::string(80, '#'));
}

struct ColourCase {
  uint8_t before;
  int colour;
  uint8_t after;
};

TEST_F(ScreenTest, ForegroundOf16OrMoreSetsTheColourMod16WithBlink) {
  const ColourCase cases[] = {
      {0x17, 4, 0x14},    // keeps the background
      {0x17, 15, 0x1F},   //
      {0x17, 20, 0x94},   // 20 = red + blink
      {0x07, 140, 0x8C},  // the mail processor's error colour
      {0x9C, 12, 0x1C},   // a plain colour takes the blink away
      {0x70, 31, 0xFF},   //
  };
  for (const auto& c : cases) {
    setTextAttribute(c.before);
    setForegroundColour(c.colour);
    EXPECT_EQ(textAttribute(), c.after) << "before " << int(c.before) << " colour " << c.colour;
  }
}

TEST_F(ScreenTest, BackgroundIsTakenMod8AndKeepsForegroundAndBlink) {
  const ColourCase cases[] = {
      {0x0F, 1, 0x1F}, {0x8E, 3, 0xBE},  {0x8E, 9, 0x9E},  // 9 mod 8 = 1
      {0x7F, 0, 0x0F}, {0x07, 15, 0x77},
  };
  for (const auto& c : cases) {
    setTextAttribute(c.before);
    setBackgroundColour(c.colour);
    EXPECT_EQ(textAttribute(), c.after) << "before " << int(c.before) << " colour " << c.colour;
  }
}
}  // namespace
