#include "mailproc/run_command.h"

#include "mailproc/console.h"
#include "mailproc/log.h"
#include "mailproc/run_fault.h"
#include "platform/commands.h"

void runCommand(MailRun& run, const std::string& command) {
  const MailOptions& options = run.options;
  if (command.empty() || options.suppressCommands) return;
  writeLog(run.log, "Execute: " + command);
  writeInColour(7, "\r\n");
  clearToEndOfLine();
  // The log is written straight through, and the screen's pending output
  // is handed out before the command runs, so the command's own output and
  // log lines follow ours. A failed command does not stop the run, but the
  // sysop hears of it: the echo utility that did not pack the mail.
  HostCommandEnd end = runHostCommandFully(command);
  if (end.started && end.signal == 0 && end.exitCode == 0) return;
  std::string text = "Command " + describeCommandEnd(end) + ": " + command;
  ++run.faults;
  writeLog(run.log, text);
  writeErrorLine(text);
}
