// DOVRECAL.DEL, the last step of start-up: the rules that drop messages
// while tossing.
#pragma once

#include "mailproc/mail_run.h"

// Switches deletion off when the file yields no rule.
void loadDeletionFile(MailRun& run);
