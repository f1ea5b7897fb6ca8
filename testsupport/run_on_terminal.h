// Runs a built program on a pseudo-terminal, as a sysop at a console sees
// it: standard input, output and error are the terminal, so the program
// draws with escape sequences and reads keys raw.
#pragma once

#include <string>

#include "testsupport/run_binary.h"

struct TerminalResult {
  int exitCode = -1;
  std::string screenBytes;  // everything the program wrote to the terminal
};

// run.stdinText is typed once the program has started; run.timeoutSeconds
// (20 when not set) bounds the whole run.
TerminalResult runOnTerminal(const BinaryRun& run, int columns = 80, int rows = 25);
