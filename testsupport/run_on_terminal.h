// Runs a built program on a pseudo-terminal, as a sysop at a console sees
// it: standard input, output and error are the terminal, so the program
// draws with escape sequences and reads keys raw.
#pragma once

#include <string>
#include <vector>

#include "testsupport/run_binary.h"

// Something the sysop does while the program runs, once its output (since
// the step before) holds awaitOutput: type keys, resize the terminal, or
// send a signal (SIGTERM, SIGHUP; Ctrl-C is typed as "\x03").
struct TerminalStep {
  std::string awaitOutput;
  std::string type;
  int resizeColumns = 0;  // both non-zero: the terminal gets this size
  int resizeRows = 0;
  int signal = 0;
};

struct TerminalResult {
  int exitCode = -1;           // 128 + n when a signal n ended the program
  std::string screenBytes;     // everything the program wrote to the terminal
  std::vector<size_t> stepAt;  // how much of screenBytes had come at each step
  // The terminal's settings once the program has gone: line editing and
  // echo are on, as a shell expects them.
  bool cookedAtEnd = false;
};

// run.stdinText is typed once the program has started; run.timeoutSeconds
// (20 when not set) bounds the whole run. A step whose output never comes is
// not done.
TerminalResult runOnTerminal(const BinaryRun& run, int columns = 80, int rows = 25,
                             const std::vector<TerminalStep>& steps = {});
