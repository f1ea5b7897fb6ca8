// DOVRECAL, the mail processor: moves FidoNet EchoMail and group mail
// between the *.MSG files of each area's holding directory and the BBS's
// message bases.
#pragma once

#include <string>
#include <vector>

#include "mailproc/mail_run.h"

int runMailProcessor(const std::vector<std::string>& args);

// The same run into a fresh run state of the caller's, which keeps what the
// run leaves behind (tests).
int runMailProcessor(MailRun& run, const std::vector<std::string>& args);
