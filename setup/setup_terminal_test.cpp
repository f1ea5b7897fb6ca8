// SETUP on a pseudo-terminal, as a sysop at a console runs it: the flame
// title is drawn, the menu comes up, and quitting fades out and ends.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "testsupport/run_on_terminal.h"
#include "testsupport/scratch.h"

namespace {

size_t countOf(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

TEST(SetupOnATerminal, DrawsTheFlamesAndTheMenuAndQuitsThroughTheFades) {
  ScratchDir scratch;
  makeDirectories(scratch.file("BBS"));
  BinaryRun run{
      "setup", {}, scratch.file("BBS"), "4", {{"TALVENOR_DRIVES", "C=" + scratch.path()}}};
  run.timeoutSeconds = 60;
  auto start = std::chrono::steady_clock::now();
  TerminalResult result = runOnTerminal(run);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(0, result.exitCode);
  // The flames are pixel pairs in upper half blocks, frame after frame.
  EXPECT_GT(countOf(result.screenBytes, "\u2580"), 10000u);
  EXPECT_NE(std::string::npos, result.screenBytes.find("4 - Quit startup program."));
  // On a terminal the fades take their time: the flash back to the flames
  // and the two fades to black of the quit, 64 steps of 50 ms each.
  EXPECT_GT(seconds, 3 * 64 * 0.05);
  EXPECT_FALSE(fileExists(scratch.file("BBS/TALVENOR.DAT")));
}

struct SignalCase {
  const char* name;
  const char* during;  // the output after which the sysop acts
  const char* keys;    // typed then (Ctrl-C is "\x03") ...
  int signal;          // ... or sent then
  int exitCode;
  const char* lastBytes;  // what the terminal is left with
};

// Whenever a signal ends it, SETUP leaves a terminal a shell can use: line
// editing and echo back on, default colours, the cursor shown; the flames
// are cleared away, below the menu screen the prompt starts on a new line.
TEST(SetupOnATerminal, ASignalAtAnyMomentGivesTheTerminalBack) {
  const char* FLAMES = "\u2580";
  const char* MENU = "Selection: ";
  const char* AFTER_FLAMES = "\x1b[0m\x1b[?25h\x1b[2J\x1b[H";
  // The line feed as the terminal sends it on, in its settings given back.
  const char* AFTER_MENU = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
  const SignalCase cases[] = {
      {"Ctrl-C in the flames", FLAMES, "\x03", 0, 128 + SIGINT, AFTER_FLAMES},
      {"SIGTERM in the flames", FLAMES, "", SIGTERM, 128 + SIGTERM, AFTER_FLAMES},
      {"SIGHUP in the flames", FLAMES, "", SIGHUP, 128 + SIGHUP, AFTER_FLAMES},
      {"Ctrl-C at the menu, in raw mode", MENU, "\x03", 0, 128 + SIGINT, AFTER_MENU},
      {"SIGTERM at the menu, in raw mode", MENU, "", SIGTERM, 128 + SIGTERM, AFTER_MENU},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    makeDirectories(scratch.file("BBS"));
    BinaryRun run{
        "setup", {}, scratch.file("BBS"), "", {{"TALVENOR_DRIVES", "C=" + scratch.path()}}};
    run.timeoutSeconds = 60;
    TerminalStep step;
    step.awaitOutput = c.during;
    step.type = c.keys;
    step.signal = c.signal;
    TerminalResult result = runOnTerminal(run, 80, 25, {step});

    ASSERT_EQ(1u, result.stepAt.size()) << c.name;
    EXPECT_EQ(c.exitCode, result.exitCode) << c.name;
    EXPECT_TRUE(result.cookedAtEnd) << c.name;
    std::string last = c.lastBytes;
    ASSERT_GE(result.screenBytes.size(), last.size()) << c.name;
    EXPECT_EQ(last, result.screenBytes.substr(result.screenBytes.size() - last.size())) << c.name;
    EXPECT_FALSE(fileExists(scratch.file("BBS/TALVENOR.DAT"))) << c.name;
  }
}

// On 80 x 24 the screen would scroll and read wrong, so SETUP says so and
// draws nothing until the window is made larger or a key is pressed; that
// key is no menu choice.
TEST(SetupOnATerminal, ATerminalSmallerThanTheScreenIsToldOfBeforeAnythingIsDrawn) {
  const std::string MESSAGE =
      "This terminal is 80 x 24; setup draws a screen of 80 x 25.\r\r\n"
      "Make the window larger, or press a key to go on anyway.";
  const std::string FLAMES = "\u2580";
  struct Case {
    const char* name;
    TerminalStep goOn;
    TerminalStep then;
    int exitCode;
  };
  TerminalStep resize;
  resize.awaitOutput = MESSAGE;
  resize.resizeColumns = 80;
  resize.resizeRows = 25;
  TerminalStep stopInTheFlames;
  stopInTheFlames.awaitOutput = FLAMES;
  stopInTheFlames.signal = SIGTERM;
  TerminalStep keyOne;
  keyOne.awaitOutput = MESSAGE;
  keyOne.type = "1";
  TerminalStep quitAtTheMenu;
  quitAtTheMenu.awaitOutput = "Selection: ";
  quitAtTheMenu.type = "4";
  const Case cases[] = {
      {"made larger", resize, stopInTheFlames, 128 + SIGTERM},
      // Had the 1 reached the menu, the installation would have begun.
      {"a key pressed", keyOne, quitAtTheMenu, 0},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    makeDirectories(scratch.file("BBS"));
    BinaryRun run{
        "setup", {}, scratch.file("BBS"), "", {{"TALVENOR_DRIVES", "C=" + scratch.path()}}};
    run.timeoutSeconds = 60;
    TerminalResult result = runOnTerminal(run, 80, 24, {c.goOn, c.then});

    ASSERT_EQ(2u, result.stepAt.size()) << c.name;
    EXPECT_EQ(c.exitCode, result.exitCode) << c.name;
    std::string beforeGoingOn = result.screenBytes.substr(0, result.stepAt[0]);
    EXPECT_EQ(std::string::npos, beforeGoingOn.find(FLAMES)) << c.name;
    EXPECT_EQ(std::string::npos, beforeGoingOn.find("\x1b[2J")) << c.name;
    EXPECT_EQ(std::string::npos, result.screenBytes.find("Talvenor has already")) << c.name;
    EXPECT_FALSE(fileExists(scratch.file("BBS/TALVENOR.DAT"))) << c.name;
  }
}

// A window resized while the menu waits for a key: the terminal may have
// reflowed or cut the picture, so the whole screen is drawn anew at once,
// without a key, and the menu goes on as before.
TEST(SetupOnATerminal, AResizedWindowGetsTheScreenDrawnAnew) {
  ScratchDir scratch;
  makeDirectories(scratch.file("BBS"));
  BinaryRun run{"setup", {}, scratch.file("BBS"), "", {{"TALVENOR_DRIVES", "C=" + scratch.path()}}};
  run.timeoutSeconds = 60;
  TerminalStep resize;
  resize.awaitOutput = "Selection: ";
  resize.resizeColumns = 100;
  resize.resizeRows = 30;
  TerminalStep quit;
  quit.awaitOutput = "4 - Quit startup program.";
  quit.type = "4";
  TerminalResult result = runOnTerminal(run, 80, 25, {resize, quit});

  ASSERT_EQ(2u, result.stepAt.size());
  EXPECT_EQ(0, result.exitCode);
  std::string redrawn =
      result.screenBytes.substr(result.stepAt[0], result.stepAt[1] - result.stepAt[0]);
  size_t cleared = redrawn.find("\x1b[2J");
  ASSERT_NE(std::string::npos, cleared) << redrawn;
  EXPECT_NE(std::string::npos, redrawn.find("4 - Quit startup program.", cleared));
  EXPECT_FALSE(fileExists(scratch.file("BBS/TALVENOR.DAT")));
}

}  // namespace
