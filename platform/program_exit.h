// How a program ends from anywhere in its code, and its name for messages.
// A leaf, so that the file services, the keyboard and the run-time error
// report can stop the program without depending on the program runner.
#pragma once

#include <string>
#include <string_view>

// Thrown by exitProgram and runtimeError; caught only by runProgram and
// by tests that call a program body in-process.
struct ProgramExit {
  int code;
};

[[noreturn]] void exitProgram(int code);

// The running program's name (argv[0] without its directory), for messages
// on standard error.
const std::string& programName();
// Set by runProgram.
void setProgramName(std::string_view name);
