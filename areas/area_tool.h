// talvenor-areas: shows and sets the node's FidoNet address in FIDONET.DAT,
// lists, adds and changes the message areas of BOARDS.DAT, and prints the
// matching AREA lines of a CrashMail configuration.
//
// The files are found as DOVRECAL finds them: STATUS.DAT in the current
// directory or on PATH gives the DATA path, which holds FIDONET.DAT and
// BOARDS.DAT (names case-blind, DOS paths through TALVENOR_DRIVES).
// --data DIR names the host directory that holds both instead.
#pragma once

#include <string>
#include <vector>

// The program body for runProgram; args exclude the program name.
int runAreaTool(const std::vector<std::string>& args);

extern const char AREA_TOOL_HELP[];
