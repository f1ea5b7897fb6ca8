// talvenor-base: the message bases of a Talvenor BBS from Linux. Lists and
// reads the messages of an area, checks the bases, counts them, and posts
// a message for sending, run in the BBS home as DOVRECAL is (base_site.h).
#pragma once

#include <string>
#include <vector>

struct BaseToolResult {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The command line apart from the process, so that tests and the fuzzer
// run it in-process; args exclude the program name. stdoutIsTerminal picks
// colours for read when no option decides.
BaseToolResult runBaseCommand(const std::vector<std::string>& args, bool stdoutIsTerminal);

// The program body for runProgram: runBaseCommand, its output written.
int runBaseTool(const std::vector<std::string>& args);

extern const char BASE_TOOL_HELP[];
