#include "mailproc/run_command.h"

#include "mailproc/console.h"
#include "mailproc/log.h"
#include "platform/commands.h"

void runCommand(const MailOptions& options, MailLog& log, const std::string& command) {
  if (command.empty() || options.suppressCommands) return;
  writeLog(log, "Execute: " + command);
  writeInColour(7, "\r\n");
  clearToEndOfLine();
  // The log is written straight through, and runHostCommand hands the
  // screen's pending output out first, so the command's own output and
  // log lines follow ours. Its result does not concern the run.
  runHostCommand(command);
}
