/*
 * Drives the screen through its public calls with the terminal renderer selected, and feeds the
 * bytes that come out to a model of a terminal. The checks then look at what that terminal shows,
 * where its cursor stands, and in places at the bytes themselves. Tests that never clear, set a
 * window or write video memory stay in line mode; the others turn full-screen, where cells are
 * drawn only at a flush or at the finish.
 */
#include "platform/screen_terminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/screen.h"
#include "platform/screen_transcript.h"
#include "testsupport/terminal_model.h"

namespace {

class TerminalRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostSetup setup;
    setup.outputIsTerminal = true;
    setup.testHooks.transcriptCapture = &output;
    configureHost(setup);
    resetScreen();
    // Must follow resetScreen, which puts the transcript renderer back in use.
    selectScreenRenderer(terminalRenderer());
  }
  // The host setup holds a pointer to output, so it is replaced before the fixture's members are
  // destroyed.
  void TearDown() override { configureHost(HostSetup{}); }

  // Hands what the renderer wrote so far to the terminal.
  void show() {
    terminal.feed(output);
    shownBytes += output;
    // Emptied so that a later check of output sees only new bytes; shownBytes keeps the whole run.
    output.clear();
  }
  void flushAndShow() {
    flushScreen();
    show();
  }
  void finishAndShow() {
    finishScreen();
    show();
  }
  // Full-screen: the terminal's top 25 rows are the screen.
  void expectTerminalShowsTheScreen() {
    // Meaningful only after a flush, since full-screen changes wait for one. Colours are checked
    // separately, through the model's cells.
    for (int r = 0; r < SCREEN_ROWS; ++r)
      EXPECT_EQ(terminal.text(r), transcriptRowText(screenState(), r)) << "row " << r + 1;
    EXPECT_EQ(terminal.row, screenState().row);
    EXPECT_EQ(terminal.column, screenState().column);
  }

  std::string output;
  std::string shownBytes;
  Terminal terminal;
};

using Lines = std::vector<std::string>;

TEST_F(TerminalRendererTest, AProgramThatNeverClearsWritesLinesBelowThePrompt) {
  writeLine("Talvenor Mail Processor");
  writeLine("Tossing GENERAL");
  // No flush is needed here: in line mode the renderer hands its output to the host at each line
  // feed.
  show();
  // Each finished line goes out at once, not only at the next key.
  EXPECT_EQ(terminal.lines(), (Lines{"Talvenor Mail Processor", "Tossing GENERAL", ""}));
  writeText("Done.");
  finishAndShow();
  EXPECT_EQ(terminal.lines(), (Lines{"Talvenor Mail Processor", "Tossing GENERAL", "Done.", ""}));
  // "Done." stands on row 2 (0-based), and finishing adds a CR LF because that row has content.
  EXPECT_EQ(terminal.row, 3);
  EXPECT_EQ(terminal.column, 0);
  // Nothing absolute, nothing erased: the shell's lines above stay.
  EXPECT_EQ(shownBytes.find("H"), std::string::npos);
  EXPECT_EQ(shownBytes.find("\x1b[2J"), std::string::npos);
}

TEST_F(TerminalRendererTest, LinesScrolledOffTheScreenStayInTheScrollBack) {
  Lines expected;
  for (int i = 1; i <= 40; ++i) {
    writeLine("line " + std::to_string(i));
    expected.push_back("line " + std::to_string(i));
  }
  expected.push_back("");
  finishAndShow();
  EXPECT_EQ(terminal.lines(), expected);
  // The model counts scrolled-off rows too: 24 line feeds reach the bottom row and the other 16
  // scroll, which makes 40. The last row is blank, so finishing adds no further line.
  EXPECT_EQ(terminal.row, 40);
}

TEST_F(TerminalRendererTest, CursorMovesOnTheCurrentRowsAreRelative) {
  writeLine("one");
  writeLine("two");
  gotoXY(1, 1);
  writeText("ONE");
  gotoXY(5, 2);
  writeText("!");
  // The "!" is in column 5 and "ab" in 6 and 7, so "cd" starts in column 8 of the next row, after
  // seven blanks.
  writeText("ab\ncd");  // a line feed keeps the column
  finishAndShow();
  EXPECT_EQ(terminal.lines(), (Lines{"ONE", "two !ab", "       cd", ""}));
  EXPECT_EQ(terminal.row, 3);
}

TEST_F(TerminalRendererTest, TheLastColumnMovesToTheNextRowAsOnThePc) {
  // The 80th character already moves the cursor to the second row, so the empty writeLine leaves
  // that row blank and "after" lands on the third.
  writeText(std::string(80, '-'));
  writeLine();
  writeLine("after");
  finishAndShow();
  EXPECT_EQ(terminal.lines(), (Lines{std::string(80, '-'), "", "after", ""}));
}

TEST_F(TerminalRendererTest, ColoursAndBlinkComeFromTheAttribute) {
  setTextAttribute(15);
  writeText("Error: ");
  setTextAttribute(140);
  writeText("disk full");
  writeLine();
  writeText("\a");
  finishAndShow();
  EXPECT_EQ(terminal.rows[0][0].colours, "\x1b[0;97m");
  // "Error: " fills columns 0 to 6, so column 7 is the first cell in attribute 140 (8Ch): blink
  // plus light red.
  EXPECT_EQ(terminal.rows[0][7].colours, "\x1b[0;91;5m");
  EXPECT_EQ(terminal.text(0), "Error: disk full");
  EXPECT_EQ(terminal.colours, "\x1b[0m");  // restored at exit
  EXPECT_EQ(terminal.bells, 1);
}

TEST_F(TerminalRendererTest, ClearToEndOfLineErasesInTheCurrentColours) {
  writeText("abcdef\r");
  writeText("ab");
  setTextAttribute(0x17);
  clearToEndOfLine();
  finishAndShow();
  EXPECT_EQ(terminal.text(0), "ab");
  // Column 5 held the "f" before the clear. Attribute 17h has foreground 7, which adds no code,
  // and background 1, which gives 44.
  EXPECT_EQ(terminal.rows[0][5].colours, "\x1b[0;44m");
}

struct AttributeCase {
  uint8_t attribute;
  const char* sequence;
};

TEST_F(TerminalRendererTest, AttributeSequences) {
  const AttributeCase cases[] = {
      {0x07, "\x1b[0m"},          // the terminal's own colours
      {0x01, "\x1b[0;34m"},       // blue
      {0x04, "\x1b[0;31m"},       // red
      {0x06, "\x1b[0;33m"},       // brown
      {0x08, "\x1b[0;90m"},       // dark grey
      {0x09, "\x1b[0;94m"},       // light blue
      {0x0E, "\x1b[0;93m"},       // yellow
      {0x1F, "\x1b[0;97;44m"},    // white on blue
      {0x30, "\x1b[0;30;46m"},    // black on cyan
      {0x70, "\x1b[0;30;47m"},    // black on light grey
      {0x8C, "\x1b[0;91;5m"},     // blinking light red
      {0xCE, "\x1b[0;93;41;5m"},  // blinking yellow on red
  };
  // The attribute is cast to int because a uint8_t would be streamed as a character.
  for (const auto& c : cases)
    EXPECT_EQ(terminalAttributeSequence(c.attribute), c.sequence) << int(c.attribute);
}

TEST_F(TerminalRendererTest, AfterAClearTheProgramWorksFullScreen) {
  writeLine("before");
  clearWindow();
  gotoXY(10, 5);
  writeText("hi");
  gotoXY(1, 25);
  writeText("bottom");
  flushAndShow();
  EXPECT_NE(shownBytes.find("\x1b[2J"), std::string::npos);
  expectTerminalShowsTheScreen();
  EXPECT_EQ(terminal.text(4), "         hi");
}

TEST_F(TerminalRendererTest, AFlushDrawsOnlyWhatChanged) {
  clearWindow();
  writeLine("Menu");
  writeText("Choice: ");
  flushAndShow();
  writeText("1");
  flushScreen();
  // The terminal's cursor and attribute already match, so the renderer sends no sequence around
  // the character.
  EXPECT_EQ(output, "1");  // the cursor already stood there
  show();
  gotoXY(1, 1);
  writeText("X");
  flushScreen();
  // One absolute move of six bytes and the X are enough; a redraw of the whole screen would exceed
  // the limit by far.
  EXPECT_LT(output.size(), 20u) << testing::PrintToString(output);
  show();
  expectTerminalShowsTheScreen();
}

TEST_F(TerminalRendererTest, FullScreenScrollingAndWindows) {
  clearWindow();
  // Thirty lines on 25 rows scroll the whole screen six times, which moves the start of video
  // memory; the renderer must follow it.
  for (int i = 1; i <= 30; ++i) writeLine("row " + std::to_string(i));
  setWindow(20, 5, 40, 7);
  setTextAttribute(0x1F);
  clearWindow();
  // The window has three rows, so the third line feed scrolls it once and leaves "two", "three"
  // and "four". The cell checked below is the "t" of "three" at the window's left edge.
  writeText("one\r\ntwo\r\nthree\r\nfour");
  flushAndShow();
  expectTerminalShowsTheScreen();
  EXPECT_EQ(terminal.rows[5][19].colours, "\x1b[0;97;44m");
}

TEST_F(TerminalRendererTest, VideoMemoryWritesShowAfterTheyAreAnnounced) {
  // The pointer is good only until a scroll of the whole screen, which moves the start of video
  // memory.
  uint8_t* cells = textVideoMemory();
  // Two bytes per cell put this at the third row. The literal is split before the last E because a
  // hex escape would otherwise take that letter as a further digit.
  std::memcpy(cells + 2 * 80 * 2,
              "T\x1eI\x1eT\x1eL\x1e"
              "E\x1e",
              10);
  // Only the character byte is set; the cell keeps attribute 7 from the reset.
  cells[3 * 80 * 2] = 0xDB;
  videoMemoryChanged();
  flushAndShow();
  expectTerminalShowsTheScreen();
  EXPECT_EQ(terminal.text(2), "TITLE");
  EXPECT_EQ(terminal.text(3), "\xE2\x96\x88");
  EXPECT_EQ(terminal.rows[2][0].colours, "\x1b[0;93;44m");  // yellow on blue
}

TEST_F(TerminalRendererTest, AtExitTheCursorStandsBelowTheOutput) {
  clearWindow();
  gotoXY(1, 10);
  writeText("last words");
  gotoXY(1, 3);
  // No cell is written in this attribute, so it never reaches the terminal.
  setTextAttribute(0x1F);
  finishAndShow();
  // The last row with content is index 9, so the cursor goes to 10, although the program left it
  // on row 2.
  EXPECT_EQ(terminal.row, 10);
  EXPECT_EQ(terminal.column, 0);
  EXPECT_EQ(terminal.colours, "\x1b[0m");

  // With the bottom row in use, below means one line further.
  output.clear();
  resetScreen();
  selectScreenRenderer(terminalRenderer());
  // The renderer's reset takes the terminal's cursor to stand at the screen's, top left, so the
  // model has to start afresh too.
  terminal = Terminal{};
  clearWindow();
  gotoXY(1, 25);
  writeText("status");
  finishAndShow();
  // Row 24 has content, so finishing moves there and sends CR LF, which brings the model to row
  // 25.
  EXPECT_EQ(terminal.row, 25);
  EXPECT_EQ(terminal.column, 0);
}
}  // namespace
