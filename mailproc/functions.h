// The four functions of DOVRECAL, run in this order whatever the order of
// the words on the command line: TOSS, SCAN (with PACK), PURGE, RESET.
#pragma once

#include "mailproc/mail_run.h"

void tossInbound(MailRun& run);
void scanOutbound(MailRun& run, bool pack);
void purgeHolding(MailRun& run);
void resetMarks(MailRun& run);
