// PURGE and RESET, the two functions that run after TOSS and SCAN.
#pragma once

#include "mailproc/mail_run.h"

void purgeHolding(MailRun& run);
void resetMarks(MailRun& run);
