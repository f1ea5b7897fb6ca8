// talvenor-base: the message bases of a Talvenor BBS from Linux. Lists and
// reads the messages of an area, checks the bases, counts them, and posts
// a message for sending, run in the BBS home as DOVRECAL is (base_site.h).
#pragma once

#include <string>
#include <vector>

// The program body for runProgram; args exclude the program name.
// stdoutIsTerminal picks colours for read when no option decides.
int runBaseTool(const std::vector<std::string>& args);

extern const char BASE_TOOL_HELP[];
