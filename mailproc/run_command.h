// The configured DOS commands (ECHO_TOSS, ECHO_SCAN, GROUP_TOSS,
// GROUP_SCAN, GROUP_PACK, POST_PROCESS) run through the command
// interpreter at fixed points of a run; DOVRECAL waits for each and goes
// on whatever its result, reporting one that failed.
#pragma once

#include <string>

#include "mailproc/mail_run.h"

// Nothing for an empty command or with -S. Otherwise the log gets
// "Execute: COMMAND", the console a fresh line in attribute 7, and the
// command runs ($COMSPEC /c, else /bin/sh -c) after our pending output.
// A command that could not be started or did not end with exit code 0 is
// a fault of the run: "Command exit code 3: COMMAND" in the log and on
// standard error.
void runCommand(MailRun& run, const std::string& command);
