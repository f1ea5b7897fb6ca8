/*
 * Releases what a run still holds open, the lock last.
 */
#include "mailproc/mail_run.h"

#include "mailproc/log.h"
#include "platform/io_check.h"

MailRun::~MailRun() {
  if (areaFile.file.isOpen()) closeBoardFile(areaFile);
  dosCloseQuietly(journal.file);
  closeLog(log);
  unlockFile(lock);
}
