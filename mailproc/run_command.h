// The configured DOS commands (ECHO_TOSS, ECHO_SCAN, GROUP_TOSS,
// GROUP_SCAN, GROUP_PACK, POST_PROCESS) run through the command
// interpreter at fixed points of a run; DOVRECAL waits for each and goes
// on whatever its result.
#pragma once

#include <string>

#include "mailproc/mail_run.h"

// Nothing for an empty command or with -S. Otherwise the log gets
// "Execute: COMMAND", the console a fresh line in attribute 7, and the
// command runs ($COMSPEC /c, else /bin/sh -c) after our pending output.
void runCommand(const MailOptions& options, MailLog& log, const std::string& command);
