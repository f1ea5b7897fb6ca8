#include "platform/io_check.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "platform/output_buffer.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/screen_model.h"

namespace {
// The report begins a row of its own: one the cursor stands in the middle
// of, or one that still shows text to the right of the cursor (left behind
// by a CR), is finished first.
bool cursorRowTaken() {
  if (whereX() != 1) return true;
  int row = screenState().row;
  for (int c = screenState().column; c <= screenState().window.right; ++c) {
    uint8_t ch = screenState().character(row, c);
    if (ch != ' ' && ch != 0) return true;
  }
  return false;
}

// A code location of the form XXXX:XXXX. The DOS program printed where in
// its code the error struck; here each operation gets a fixed location of
// its own, so that the line stays the same from run to run.
std::string codeLocation(std::string_view operation) {
  unsigned hash = 0x1505;
  for (char c : operation) hash = hash * 33 + static_cast<unsigned char>(c);
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", (hash >> 16) & 0x0FFF, hash & 0xFFFF);
  return text;
}
}  // namespace

void runtimeError(int dosError, std::string_view operation, std::string_view hostPath,
                  std::string_view hostMessage) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %s.", dosError,
                codeLocation(operation).c_str());
  if (cursorRowTaken()) writeText("\r\n");
  writeLine(line);
  std::string detail =
      programName() + ": runtime error " + std::to_string(dosError) + ": " + std::string(operation);
  if (!hostPath.empty()) detail += " " + std::string(hostPath);
  if (!hostMessage.empty()) detail += ": " + std::string(hostMessage);
  detail += "\n";
  flushScreen();
  if (write(2, detail.data(), detail.size()) < 0) {
    // Nothing more can be said when standard error is gone.
  }
  exitProgram(dosError);
}

void checkIo(const DosResult& result) {
  if (!result.ok())
    runtimeError(result.error, result.operation, result.hostPath, result.hostMessage);
}

std::string currentDosDirectoryOrStop() {
  std::string directory, whyNone;
  if (currentDosDirectory(directory, whyNone)) return directory;
  flushStandardOutput();  // the lines shown before it come first
  std::fputs((programName() + ": " + whyNone + "\n").c_str(), stderr);
  exitProgram(DOS_PATH_NOT_FOUND);
}
