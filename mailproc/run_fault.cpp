#include "mailproc/run_fault.h"

#include <unistd.h>

#include <string>

#include "mailproc/area_line.h"
#include "mailproc/console.h"
#include "platform/error_stream.h"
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
  std::string line = programName() + ": " + std::string(text);
  if (errorsShareTheScreen()) {
    // Through the screen, on rows of its own, so that it never lands
    // inside a row the screen draws.
    if (whereX() > 1) writeText("\r\n");
    uint8_t attribute = textAttribute();
    setTextAttribute(7);
    for (const std::string& row : wrapAtBlanks(line, SCREEN_COLUMNS - 1, SCREEN_COLUMNS - 1)) {
      writeText(row);
      clearToEndOfLine();
      writeText("\r\n");
    }
    setTextAttribute(attribute);
    flushScreen();
    return;
  }
  line += "\n";
  flushScreen();
  if (write(2, line.data(), line.size()) < 0) {
    // Nothing more can be said when standard error is gone; the console
    // and the log still have it.
  }
}

void reportAreaFault(MailRun& run, std::string_view text, const DosResult& cause) {
  ++run.faults;
  if (errorsShareTheScreen()) {
    // One report on the terminal, with what standard error would add.
    showAreaFault(run, text, describeCause(cause));
    return;
  }
  showAreaFault(run, text);
  writeFaultLine(text, cause);
}

void reportRunFault(MailRun& run, std::string_view text, const DosResult& cause) {
  reportAreaFault(run, text, cause);
}

int completedRunExitCode(const MailRun& run) {
  return run.faults > 0 ? EXIT_COMPLETED_WITH_FAULTS : 0;
}
