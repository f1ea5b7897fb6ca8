// SCAN and PACK, the export of the messages that BBS users wrote for
// sending.
#pragma once

#include "mailproc/mail_run.h"

void scanOutbound(MailRun& run, bool pack);
