// DOVRECAL.CFG, read at start-up into the run's options; a fatal fault
// ends the program through fatalError before the log is opened.
#pragma once

#include "mailproc/mail_options.h"

void readConfigFile(MailOptions& options);
