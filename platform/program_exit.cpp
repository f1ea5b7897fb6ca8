/*
 * Ends a program by throwing ProgramExit, and keeps the name used in its messages.
 */
#include "platform/program_exit.h"

namespace {
std::string currentProgramName = "talvenor";
}  // namespace

void exitProgram(int code) {
  throw ProgramExit{code};
}

const std::string& programName() {
  return currentProgramName;
}

void setProgramName(std::string_view name) {
  currentProgramName = name;
}
