#include "platform/screen_transcript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/screen.h"

namespace {
class TranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostSetup setup;
    setup.testHooks.transcriptCapture = &transcript;
    configureHost(setup);
    resetScreen();
    selectScreenRenderer(transcriptRenderer());
  }
  void TearDown() override { configureHost(HostSetup{}); }

  // What the transcript holds once the program has ended.
  std::string atExit() {
    finishScreen();
    return transcript;
  }

  std::string transcript;
};

TEST_F(TranscriptTest, ARowGoesOutWhenTheCursorLeavesItByALineFeed) {
  writeLine("first");
  EXPECT_EQ(transcript, "first\n");
  writeText("second\n");
  EXPECT_EQ(transcript, "first\nsecond\n");
  writeLine();
  EXPECT_EQ(atExit(), "first\nsecond\n\n");
}

TEST_F(TranscriptTest, EightyCharactersAndCrLfLeaveAnEmptyRow) {
  std::string rule(80, '=');
  writeText(rule);
  EXPECT_EQ(transcript, rule + "\n");  // wrapping writes the row out at once
  writeLine();
  writeLine("next");
  EXPECT_EQ(atExit(), rule + "\n\nnext\n");
}

TEST_F(TranscriptTest, LongTextWrapsIntoRowsOf80) {
  writeText(std::string(85, 'x'));
  EXPECT_EQ(atExit(), std::string(80, 'x') + "\n" + "xxxxx\n");
}

TEST_F(TranscriptTest, TrailingBlanksAreRemoved) {
  writeLine("abc   ");
  writeLine("   ");
  writeLine("  indented");
  EXPECT_EQ(atExit(), "abc\n\n  indented\n");
}

TEST_F(TranscriptTest, TextWrittenOverARowReplacesIt) {
  writeText("Tossing   1\r");
  writeText("Tossing   2\r");
  writeText("Toss");
  writeLine();
  writeText("Hello world\rJ\r\n");
  EXPECT_EQ(atExit(), "Tossing   2\nJello world\n");
}

TEST_F(TranscriptTest, ColoursBellAndCursorMovesLeaveNoTrace) {
  setTextAttribute(0x8C);
  writeText("Error: ");
  setForegroundColour(15);
  writeText("disk\a full");
  writeLine();
  EXPECT_EQ(atExit(), "Error: disk full\n");
}

TEST_F(TranscriptTest, ThePendingRowGoesOutAtExitOnlyWhenWrittenInto) {
  writeText("Press a key: ");
  EXPECT_EQ(transcript, "");
  EXPECT_EQ(atExit(), "Press a key:\n");
  finishScreen();
  EXPECT_EQ(transcript, "Press a key:\n");  // not twice

  transcript.clear();
  resetScreen();
  writeLine("done");
  EXPECT_EQ(atExit(), "done\n");  // the empty row below is not an extra line
}

TEST_F(TranscriptTest, ClearingWritesThePendingRowOnce) {
  writeText("Choice: ");
  clearWindow();
  EXPECT_EQ(transcript, "Choice:\n");
  clearWindow();
  writeLine("Menu");
  clearWindow();
  EXPECT_EQ(atExit(), "Choice:\nMenu\n");
}

TEST_F(TranscriptTest, ARowRewrittenAfterGoingOutGoesOutAgain) {
  writeText("Value: 1");
  clearWindow();
  writeText("Value: 2");
  gotoXY(1, 1);
  writeText("V");
  EXPECT_EQ(atExit(), "Value: 1\nValue: 2\n");
}

TEST_F(TranscriptTest, ARowLeftByACursorMoveWaitsForTheCursor) {
  writeText("status");
  gotoXY(1, 5);
  writeText("five");
  EXPECT_EQ(atExit(), "five\n");
}

TEST_F(TranscriptTest, AWindowScrollWritesEachRowOnce) {
  setWindow(1, 3, 80, 4);
  writeLine("a");
  writeLine("b");
  writeLine("c");
  writeText("d");
  EXPECT_EQ(atExit(), "a\nb\nc\nd\n");
}

TEST_F(TranscriptTest, ARowIsWrittenWholeAlsoWhenTheWindowIsNarrower) {
  writeText("Path:");
  setWindow(10, 1, 20, 1);
  writeText("C:\\BBS\\");
  clearToEndOfLine();
  writeLine();
  EXPECT_EQ(atExit(), "Path:    C:\\BBS\\\n");
}

TEST_F(TranscriptTest, Byte0ShowsAsABlank) {
  writeText("a");
  writeChar(0);
  writeText("b");
  writeChar(0);
  writeLine();
  EXPECT_EQ(atExit(), "a b\n");
}

// Characters straight into video memory from column 1 of a row (1-based).
void drawDirectly(int row, std::string_view text) {
  uint8_t* cells = textVideoMemory() + 2 * SCREEN_COLUMNS * (row - 1);
  for (size_t i = 0; i < text.size(); ++i) {
    cells[2 * i] = static_cast<uint8_t>(text[i]);
    cells[2 * i + 1] = 0x1F;
  }
  videoMemoryChanged();
}

TEST_F(TranscriptTest, RowsDrawnOnlyIntoVideoMemoryNeverReachTheTranscript) {
  // A title image in rows 1 and 2 with the cursor in row 1: neither a
  // clear nor the exit writes a row of it out.
  drawDirectly(1, "TITLE");
  drawDirectly(2, "FRAME");
  clearWindow();
  drawDirectly(1, "TITLE");
  EXPECT_EQ(atExit(), "");

  // Text written through the console into such a row sends the row out as
  // the screen shows it.
  drawDirectly(1, "TITLE");
  gotoXY(7, 1);
  writeLine("menu");
  EXPECT_EQ(atExit(), "TITLE menu\n");
}

struct GlyphCase {
  uint8_t byte;
  const char* utf8;
};

TEST_F(TranscriptTest, Cp437CharactersAreWrittenInUtf8) {
  const GlyphCase cases[] = {
      {0x41, "A"},
      {0x01, "\xE2\x98\xBA"},  // U+263A white smiling face
      {0x10, "\xE2\x96\xBA"},  // U+25BA black right-pointing pointer
      {0x11, "\xE2\x97\x84"},  // U+25C4 black left-pointing pointer
      {0x1A, "\xE2\x86\x92"},  // U+2192 rightwards arrow
      {0x7F, "\xE2\x8C\x82"},  // U+2302 house
      {0x82, "\xC3\xA9"},      // U+00E9 e acute
      {0x9E, "\xE2\x82\xA7"},  // U+20A7 peseta sign
      {0xAF, "\xC2\xBB"},      // U+00BB right guillemet
      {0xB0, "\xE2\x96\x91"},  // U+2591 light shade
      {0xC4, "\xE2\x94\x80"},  // U+2500 box drawings light horizontal
      {0xCD, "\xE2\x95\x90"},  // U+2550 box drawings double horizontal
      {0xDB, "\xE2\x96\x88"},  // U+2588 full block
      {0xE1, "\xC3\x9F"},      // U+00DF sharp s
      {0xE6, "\xC2\xB5"},      // U+00B5 micro sign
      {0xFE, "\xE2\x96\xA0"},  // U+25A0 black square
      {0xFF, "\xC2\xA0"},      // U+00A0 no-break space (not removed as a trailing blank)
  };
  std::string expected;
  for (const auto& c : cases) {
    writeChar(c.byte);
    writeLine();
    expected += std::string(c.utf8) + "\n";
  }
  EXPECT_EQ(atExit(), expected);
}

TEST_F(TranscriptTest, TheStringCompilerRuleFillsExactlyOneLine) {
  writeLine("Talvenor String Compiler Version 1.00");
  for (int i = 0; i < 80; ++i) writeChar(0xC4);
  writeLine("STRINGS.TXT is missing, please create this file and run again");
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\xE2\x94\x80";
  EXPECT_EQ(atExit(), "Talvenor String Compiler Version 1.00\n" + rule +
                          "\nSTRINGS.TXT is missing, please create this file and run again\n");
}
}  // namespace
