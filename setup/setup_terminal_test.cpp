// SETUP on a pseudo-terminal, as a sysop at a console runs it: the flame
// title is drawn, the menu comes up, and quitting fades out and ends.
#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
