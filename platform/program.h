// Program entry and exit. Each program's main() hands its body to runProgram,
// which sets the host up from the environment, picks the console renderer
// (terminal or transcript), and on every way out (return, exitProgram,
// run-time error) writes the last screen row, the screen dump and restores
// the terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"

// Thrown by exitProgram and runtimeError; caught only by runProgram and
// by tests that call a program body in-process.
struct ProgramExit {
  int code;
};

[[noreturn]] void exitProgram(int code);

// The running program's name (argv[0] without its directory), for messages
// on standard error.
const std::string& programName();

using ProgramBody = int (*)(const std::vector<std::string>& args);

// args excludes the program name.
int runProgram(int argc, char** argv, ProgramBody body);

// The same with an explicit host set-up, for in-process tests; returns the
// exit code.
int runProgramWith(const HostSetup& setup, const std::vector<std::string>& args, ProgramBody body);
