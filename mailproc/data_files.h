// The BBS's data files that DOVRECAL reads at start-up, in the order it
// takes them: STATUS.DAT, FIDONET.DAT, then BOARDS.DAT opened for the walk.
// Each reads into the run's state (mail_run.h); the fatal ones end the
// program through fatalError before the log is opened.
#pragma once

#include "mailproc/mail_run.h"

void loadStatusFile(MailRun& run);
void loadNetworkFile(MailRun& run);
void openAreaFile(MailRun& run);
