/*
 * Feeds scripted bytes to the keyboard code and checks the keys, echo, cursor position and screen
 * memory that result. Tests set the script through useKeys; allKeys builds on it by reading until
 * the input ends, which the keyboard reports by throwing ProgramExit. The decoding tests are
 * tables of input and expected keys, run as a terminal, as plain input or as both, because the
 * same bytes can mean different keys. The later tests call readLine and readKey directly to check
 * editing, flushing and restarting.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/screen_terminal.h"

namespace {
class KeyboardTest : public ::testing::Test {
 protected:
  // The set-up made by useKeys points at this fixture's transcript, so a default one takes its
  // place before the fixture is destroyed.
  void TearDown() override { configureHost(HostSetup{}); }

  // The host is configured before the resets, so that resetKeyboard starts on the new script. A
  // test may call this twice; the transcript is not emptied here in between.
  void useKeys(const std::string& keys, bool terminal = false) {
    HostSetup setup;
    setup.testHooks.keyScript = keys;
    setup.inputIsTerminal = terminal;
    setup.testHooks.transcriptCapture = &transcript;
    configureHost(setup);
    resetScreen();
    resetKeyboard();
  }

  // Every key up to the end of the input.
  std::vector<int> allKeys(const std::string& keys, bool terminal = false) {
    useKeys(keys, terminal);
    std::vector<int> result;
    try {
      // The loop ends only by the exception at the end of input. The result is declared outside
      // the try block, so the keys read before it are kept.
      for (;;) result.push_back(readKey());
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 255);
    }
    return result;
  }

  std::string transcript;
};

// An extended key takes two entries in keys: 0, then its scan code.
struct KeyCase {
  const char* input;
  std::vector<int> keys;
};

using Keys = std::vector<int>;

TEST_F(KeyboardTest, EscapeSequencesArriveAsExtendedKeys) {
  const KeyCase cases[] = {
      {"\x1b[A", {0, SCAN_UP}},           {"\x1b[B", {0, SCAN_DOWN}},
      {"\x1b[C", {0, SCAN_RIGHT}},        {"\x1b[D", {0, SCAN_LEFT}},
      {"\x1b[H", {0, SCAN_HOME}},         {"\x1b[F", {0, SCAN_END}},
      {"\x1b[1~", {0, SCAN_HOME}},        {"\x1b[2~", {0, SCAN_INSERT}},
      {"\x1b[3~", {0, SCAN_DELETE}},      {"\x1b[4~", {0, SCAN_END}},
      {"\x1b[1;5D", {0, SCAN_CTRL_LEFT}}, {"\x1b[1;5C", {0, SCAN_CTRL_RIGHT}},
      {"\x1b[1;5F", {0, SCAN_CTRL_END}},  {"a\x1b[Db", {'a', 0, 0x4B, 'b'}},
  };
  for (const auto& c : cases) {
    // These sequences must decode alike in both modes, so each case runs twice.
    for (bool terminal : {false, true}) {
      EXPECT_EQ(allKeys(c.input, terminal), c.keys)
          << testing::PrintToString(std::string(c.input)) << (terminal ? " terminal" : "");
    }
  }
}

// The codes are written as numbers, so a wrong SCAN_ constant fails here, where a comparison with
// the constant itself would follow the mistake.
TEST_F(KeyboardTest, ScanCodesAreThePcs) {
  EXPECT_EQ(
      allKeys("\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[1;5D\x1b[1;5C\x1b[1;5F"),
      (Keys{0,    0x48, 0,    0x50, 0,    0x4D, 0,    0x4B, 0,    0x47, 0,
            0x4F, 0,    0x52, 0,    0x53, 0,    0x73, 0,    0x74, 0,    0x75}));
}

TEST_F(KeyboardTest, OffATerminalCrLfAndCrLfAreEachOneEnter) {
  // Only an LF directly after a CR is swallowed. LF CR is therefore two Enters, and CR CR LF is a
  // lone CR followed by one pair.
  const KeyCase cases[] = {
      {"\r", {13}},           {"\n", {13}},
      {"\r\n", {13}},         {"\n\r", {13, 13}},
      {"\r\r\n", {13, 13}},   {"\r\n\n", {13, 13}},
      {"\r\n\r\n", {13, 13}}, {"y\r\nn", {'y', 13, 'n'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(allKeys(c.input), c.keys) << testing::PrintToString(std::string(c.input));
}

TEST_F(KeyboardTest, OffATerminalAnyOtherEscIsTheEscKey) {
  // The byte that breaks a sequence is still read as a key: after ESC [ 1 the CR gives 13. In ESC
  // ESC [ A the first ESC stands alone and the second starts the Up key.
  const KeyCase cases[] = {
      {"\x1b", {27}},
      {"\x1bx", {27, 'x'}},
      {"\x1b\r", {27, 13}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b\x1b[A", {27, 0, SCAN_UP}},
      {"\x1bOH", {27, 'O', 'H'}},  // the ESC O forms are a terminal's
      // A sequence that breaks off gives its bytes as keys.
      {"\x1b[", {27, '['}},
      {"\x1b[1;5", {27, '[', '1', ';', '5'}},
      {"\x1b[1\r", {27, '[', '1', 13}},
      // A complete sequence of a key the PC programs do not know is dropped.
      {"\x1b[5~x", {'x'}},
      {"\x1b[15;2~x", {'x'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(allKeys(c.input), c.keys) << testing::PrintToString(std::string(c.input));
}

TEST_F(KeyboardTest, OnATerminal) {
  // The literal ending in \x80 is split before the b, which as a hex digit would otherwise become
  // part of the escape. In \xC3x the unfinished UTF-8 character is dropped, but the x after it is
  // kept.
  const KeyCase cases[] = {
      {"\x1bOH", {0, SCAN_HOME}},
      {"\x1bOF", {0, SCAN_END}},
      {"\x7f", {KEY_BACKSPACE}},
      {"\b", {KEY_BACKSPACE}},
      {"\x1b", {27}},  // nothing follows in time
      {"\r", {13}},
      {"\x1bO", {27, 'O'}},
      // Typed in UTF-8: the PC's own characters, nothing for the others.
      {"\xC3\xA9", {0x82}},
      {"a\xE2\x94\x80"
       "b",
       {'a', 0xC4, 'b'}},
      {"\xE2\x82\xAC!", {'!'}},  // the euro sign is no CP437 character
      {"\xC3x", {'x'}},
      {"\x1bOPx", {'x'}},  // F1: no key of these programs
  };
  for (const auto& c : cases)
    EXPECT_EQ(allKeys(c.input, true), c.keys) << testing::PrintToString(std::string(c.input));
}

// Off a terminal 0x7F is not turned into Backspace and 0xAF is not taken as part of UTF-8.
TEST_F(KeyboardTest, OtherBytesAreKeysAsTheyStand) {
  EXPECT_EQ(allKeys("Aa \x7f\x01\xAF"), (Keys{'A', 'a', ' ', 0x7F, 0x01, 0xAF}));
}

TEST_F(KeyboardTest, EndOfInputStopsTheProgramWithExitCode255) {
  useKeys("");
  try {
    readKey();
    FAIL() << "readKey returned at the end of input";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  // Input that ends before Enter stops the program too; the 12 already typed is not returned as a
  // line.
  useKeys("12");
  try {
    readLine();
    FAIL() << "readLine returned at the end of input";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
}

TEST_F(KeyboardTest, ReadLineEchoesAndEndsAtTheStartOfTheNextRow) {
  useKeys("Hello\r");
  writeText("Name: ");
  EXPECT_EQ(readLine(), "Hello");
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 2);
  EXPECT_EQ(transcript, "Name: Hello\n");
}

TEST_F(KeyboardTest, BackspaceTakesBackTheLastCharacterOnScreenToo) {
  // Backspace removes c, d takes its place, three more remove d, b and a, and the fourth finds an
  // empty line and does nothing.
  useKeys("abc\bd\b\b\b\bxy\r");
  EXPECT_EQ(readLine(), "xy");
  EXPECT_EQ(transcript, "xy\n");
  // Each cell is a character byte and an attribute byte, so index 4 is the character in the third
  // column of the first row.
  const uint8_t* cells = textVideoMemory();
  EXPECT_EQ(cells[4], ' ');  // the erased third character
}

TEST_F(KeyboardTest, ReadLineKeepsAtMostMaxChars) {
  // The 4, 5 and 6 are neither returned nor echoed, and Enter still ends the line.
  useKeys("123456\r");
  EXPECT_EQ(readLine(3), "123");
  EXPECT_EQ(transcript, "123\n");
}

TEST_F(KeyboardTest, ReadLineIgnoresEditingKeysAndControlCharacters) {
  // Left does not move the insertion point: 2 and 3 are appended after 1.
  useKeys("1\x1b[D\x1b[A2\t3\r");
  EXPECT_EQ(readLine(), "123");
}

TEST_F(KeyboardTest, EachLineReadTakesItsOwnLine) {
  // The LF of the first pair must not be left over, or the second call would return an empty line.
  useKeys("5\r\nabc\r\n");
  EXPECT_EQ(readLine(), "5");
  EXPECT_EQ(readLine(), "abc");
  EXPECT_EQ(whereY(), 3);
}

TEST_F(KeyboardTest, ReadKeyShowsPendingOutputFirst) {
  useKeys("x");
  // With this renderer the text stays pending until a flush, which makes the flush inside readKey
  // visible in the transcript.
  selectScreenRenderer(terminalRenderer());
  writeText("Continue? ");
  EXPECT_EQ(transcript, "");
  EXPECT_EQ(readKey(), 'x');
  EXPECT_EQ(transcript, "Continue? ");
}

TEST_F(KeyboardTest, ANewRunStartsTheScriptOver) {
  useKeys("ab");
  EXPECT_EQ(readKey(), 'a');
  // The unread b is dropped.
  resetKeyboard();  // as runProgramWith does at the start of each run
  EXPECT_EQ(readKey(), 'a');
}
}  // namespace
