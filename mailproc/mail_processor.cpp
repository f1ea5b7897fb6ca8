#include "mailproc/mail_processor.h"

#include <new>

#include "mailproc/console.h"
#include "mailproc/functions.h"
#include "mailproc/log.h"
#include "mailproc/mail_options.h"
#include "mailproc/run_command.h"
#include "mailproc/startup.h"
#include "platform/io_check.h"

namespace {

// Held for the life of the process, as DOS held them until exit; a second
// run in the same process (tests) finds them already there.
void reserveWorkBuffers() {
  WorkBuffers& b = workBuffers;
  if (!b.raw) b.raw = new (std::nothrow) uint8_t[WORK_BUFFER_SIZE];
  if (!b.cleaned) b.cleaned = new (std::nothrow) uint8_t[WORK_BUFFER_SIZE];
  if (!b.converted) b.converted = new (std::nothrow) uint8_t[WORK_BUFFER_SIZE];
  if (!b.raw || !b.cleaned || !b.converted)
    fatalError("Could not allocate memory for work buffers");
  b.raw[0] = b.cleaned[0] = b.converted[0] = 0;
}

void writeNetworkAddress() {
  writeInColour(3, "Network address: ");
  setForeground(14);
  writeFormatted("%d:%d/%d.%d\r\n", systemAddress.zone, systemAddress.net, systemAddress.node,
                 systemAddress.point);
}

}  // namespace

int runMailProcessor(const std::vector<std::string>& args) {
  // DOVRECAL reports its file faults in its own words and decides itself
  // whether to go on; the run-time library's stop on a failed operation
  // never applies.
  resetMailRun();
  setOutputMode(true);
  writeBanner();
  // The deletion rules live in fixed storage of the run (mail_options),
  // so only the work buffers are reserved here.
  reserveWorkBuffers();

  readCommandLine(args);
  readConfigFile();
  setOutputMode(mailOptions.useBios);
  loadStatusFile();
  loadNetworkFile();
  openAreaFile();
  writeNetworkAddress();
  if (mailOptions.deletionEnabled && mailOptions.doToss) loadDeletionFile();
  openLog();

  if (mailOptions.doToss) tossInbound();
  if (mailOptions.doScan) scanOutbound(mailOptions.doPack);
  if (mailOptions.doPurge) purgeHolding();
  if (mailOptions.doReset) resetMarks();

  closeBoardFile(areaFile);
  runCommand(mailOptions.postProcessCommand);
  closeLog();
  return 0;
}
