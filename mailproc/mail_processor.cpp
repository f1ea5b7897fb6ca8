#include "mailproc/mail_processor.h"

#include <new>

#include "mailproc/command_line.h"
#include "mailproc/config_file.h"
#include "mailproc/console.h"
#include "mailproc/data_files.h"
#include "mailproc/deletion_file.h"
#include "mailproc/journal_replay.h"
#include "mailproc/log.h"
#include "mailproc/mail_run.h"
#include "mailproc/purge_reset.h"
#include "mailproc/run_command.h"
#include "mailproc/run_fault.h"
#include "mailproc/run_lock.h"
#include "mailproc/scan.h"
#include "mailproc/toss.h"
#include "mailproc/usage.h"
#include "platform/io_check.h"

namespace {

// Held for the whole run, as DOS held them until exit.
void reserveWorkBuffers(WorkBuffers& b) {
  if (!b.raw) b.raw.reset(new (std::nothrow) uint8_t[WORK_BUFFER_SIZE]);
  if (!b.cleaned) b.cleaned.reset(new (std::nothrow) uint8_t[WORK_BUFFER_SIZE]);
  if (!b.converted) b.converted.reset(new (std::nothrow) uint8_t[WORK_BUFFER_SIZE]);
  if (!b.raw || !b.cleaned || !b.converted)
    fatalError("Could not allocate memory for work buffers");
  b.raw[0] = b.cleaned[0] = b.converted[0] = 0;
}

void writeNetworkAddress(const NetworkAddress& address) {
  writeInColour(3, "Network address: ");
  setForeground(14);
  writeFormatted("%d:%d/%d.%d\r\n", address.zone, address.net, address.node, address.point);
}

}  // namespace

int runMailProcessor(MailRun& run, const std::vector<std::string>& args) {
  // DOVRECAL reports its file faults in its own words and decides itself
  // whether to go on; the run-time library's stop on a failed operation
  // never applies.
  const MailOptions& options = run.options;
  writeBanner();
  // The deletion rules live in fixed storage of the run (MailRun), so only
  // the work buffers are reserved here.
  reserveWorkBuffers(run.workBuffers);

  readCommandLine(run.options, args);
  readConfigFile(run.options);
  loadStatusFile(run);
  loadNetworkFile(run);
  openAreaFile(run);
  lockInstallation(run);
  writeNetworkAddress(run.systemAddress);
  if (options.deletionEnabled && options.doToss) loadDeletionFile(run);
  openLog(run.log, options.noLog);
  openJournal(run);

  // A step that could not be finished holds back its area alone
  // (journal.h, rule 9): every function passes over it.
  if (options.doToss) tossInbound(run);
  if (options.doScan) scanOutbound(run, options.doPack);
  if (options.doPurge) purgeHolding(run);
  if (options.doReset) resetMarks(run);

  closeBoardFile(run.areaFile);
  runCommand(run, options.postProcessCommand);
  if (run.faults > 0) {
    std::string summary = formatMessage("Completed with %d fault%s; exit code %d", run.faults,
                                        run.faults == 1 ? "" : "s", EXIT_COMPLETED_WITH_FAULTS);
    writeLog(run.log, summary);
    writeErrorLine(summary);
  }
  closeLog(run.log);
  unlockFile(run.lock);
  return completedRunExitCode(run);
}

int runMailProcessor(const std::vector<std::string>& args) {
  MailRun run;
  return runMailProcessor(run, args);
}
