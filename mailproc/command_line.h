// The command line of DOVRECAL, the first step of its start-up.
#pragma once

#include <string>
#include <vector>

#include "mailproc/mail_options.h"

// Options and function words. words are the arguments without the program
// name. Prints the usage, the unknown words and "No functions specified"
// as the command line calls for.
void readCommandLine(MailOptions& options, const std::vector<std::string>& words);
