#include "mailproc/run_fault.h"

#include <unistd.h>

#include <string>

#include "mailproc/area_report.h"
#include "mailproc/console.h"
#include "platform/program_exit.h"
#include "platform/screen.h"

namespace {
void writeFaultLine(std::string_view text, const DosResult& cause) {
  std::string line(text);
  if (!cause.ok()) line += ": " + describeCause(cause);
  writeErrorLine(line);
}
}  // namespace

std::string describeCause(const DosResult& cause) {
  if (cause.ok()) return {};
  std::string text = "error " + std::to_string(cause.error) + ": " + cause.operation;
  if (!cause.hostPath.empty()) text += " " + cause.hostPath;
  if (!cause.hostMessage.empty()) text += ": " + cause.hostMessage;
  return text;
}

void writeErrorLine(std::string_view text) {
  std::string line = programName() + ": " + std::string(text) + "\n";
  flushScreen();
  if (write(2, line.data(), line.size()) < 0) {
    // Nothing more can be said when standard error is gone; the console
    // and the log still have it.
  }
}

void reportAreaFault(MailRun& run, std::string_view text, const DosResult& cause) {
  ++run.faults;
  showAreaFault(run, text);
  writeFaultLine(text, cause);
}

void reportRunFault(MailRun& run, std::string_view text, const DosResult& cause) {
  ++run.faults;
  showAreaError(run.log, text);
  writeText("\r\n");
  writeFaultLine(text, cause);
}

int completedRunExitCode(const MailRun& run) {
  return run.faults > 0 ? EXIT_COMPLETED_WITH_FAULTS : 0;
}
