// Program entry and exit. Each program's main() hands its body to runProgram,
// which sets the host up from the environment, picks the console renderer
// (terminal or transcript), and on every way out (return, exitProgram,
// run-time error) writes the last screen row and what is buffered for
// standard output, the screen dump, and restores the terminal; a signal that
// ends the program writes the buffered output and, on a terminal, gives the
// terminal back too (terminal_restore.h). Each run starts with an empty
// screen and a fresh keyboard.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/program_exit.h"

using ProgramBody = int (*)(const std::vector<std::string>& args);

// args excludes the program name.
int runProgram(int argc, char** argv, ProgramBody body);

// The same with an explicit host set-up, for in-process tests; returns the
// exit code.
int runProgramWith(const HostSetup& setup, const std::vector<std::string>& args, ProgramBody body);
