// Runs a built program the way a sysop does: in a directory, with keys on
// standard input and settings in the environment, and collects what it
// printed and its exit code.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct BinaryRun {
  std::string program;  // "phraser", "dovrecal", ... (from the build's bin/)
  std::vector<std::string> args;
  std::string directory;  // working directory
  std::string stdinText;  // keys
  // Added to (or replacing) the environment. TALVENOR_CLOCK is fixed at
  // "1996-02-05 13:45:30.50" unless given here.
  std::vector<std::pair<std::string, std::string>> env;
  // When positive, the program is killed (SIGALRM) after this many seconds,
  // so a program that hangs fails its test instead of stalling the suite;
  // the exit code is then 128 + SIGALRM.
  unsigned timeoutSeconds = 0;
  // Standard error into the pipe of standard output (out), as `2>&1` and
  // cron's mail give both streams.
  bool errorIntoOutput = false;
};

struct BinaryResult {
  int exitCode = -1;
  std::string out;  // standard output (the transcript)
  std::string err;  // standard error
};

BinaryResult runBinary(const BinaryRun& run);

// Path of a built program (of the build in TALVENOR_TEST_BIN_DIR when set).
std::string binaryPath(const std::string& program);
