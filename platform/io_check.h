// I/O checking, as the DOS run-time library does it: with checking on (the
// default) a failed file operation stops the program at once with the
// "Runtime error NNN at XXXX:XXXX." line and the error number as exit code;
// with checking off the operation hands its error number back to the caller.
#pragma once

#include <string_view>

bool ioCheckingEnabled();

// Turns checking off for its lifetime; nests.
class IoCheckOff {
 public:
  IoCheckOff();
  ~IoCheckOff();
  IoCheckOff(const IoCheckOff&) = delete;
  IoCheckOff& operator=(const IoCheckOff&) = delete;

 private:
  bool previous_;
};

// Ends the program with the run-time error report. On the console (standard
// output) the DOS program's own line; on standard error one more line that
// names the operation, the host path and the host's error text, for the
// sysop reading a cron mail.
[[noreturn]] void runtimeError(int dosError, std::string_view operation, std::string_view hostPath,
                               std::string_view hostMessage);

// The common tail of every file operation that failed: stops the program
// under checking, otherwise returns dosError.
int ioFailure(int dosError, std::string_view operation, std::string_view hostPath,
              std::string_view hostMessage);
