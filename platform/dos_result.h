// The outcome of a DOS file service: the DOS error number and, when it
// failed, what was being done, to which host file, and the host's own word
// for it. It cannot be dropped unread: a checked program stops on a failure
// through checkIo (io_check.h), DOVRECAL decides per call what a failure
// means and has the host detail at hand for its log.
#pragma once

#include <string>

struct [[nodiscard]] DosResult {
  int error = 0;            // 0 for success
  std::string operation;    // "open", "write", "read record", ...
  std::string hostPath;     // may be empty (standard input, no path resolved)
  std::string hostMessage;  // the host's error text; may be empty

  bool ok() const { return error == 0; }
};

// Marks a result whose failure the caller has chosen to let pass: a clean-up
// after a fault already reported, or a write whose loss the next step shows
// anyway. Every such place can be found by this name.
inline void ignoreFailure(const DosResult&) {}
