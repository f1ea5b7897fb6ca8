// A lock that one program run holds on a file for as long as it runs, so
// that two runs working on the same files take turns. The lock belongs to
// the open file (flock), not to a name or a process id written down: it
// ends with the run however the run ends (its exit, a kill, a crash, a
// reboot), so no stale lock is ever left behind to clear by hand, and the
// commands the program runs do not inherit it. The lock file itself stays,
// empty; removing it would let a third run lock a new file while the
// second still waits on the old one.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_result.h"

struct FileLock {
  int fd = -1;
  std::string hostPath;
  bool held() const { return fd >= 0; }
};

enum class LockAttempt {
  Taken,
  HeldElsewhere,  // another run holds it; try again later
  Failed,         // the file could not be made or opened: the result says why
};

// Opens (creating when missing) the file at dosPath and tries to lock it
// without waiting. A lock already held by this FileLock counts as taken.
LockAttempt tryLockFile(FileLock& lock, std::string_view dosPath, DosResult& failure);
void unlockFile(FileLock& lock);
