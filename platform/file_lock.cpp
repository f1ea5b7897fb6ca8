/*
 * Takes an exclusive flock without waiting, opening the file first when the FileLock holds no
 * descriptor yet, and gives it up by closing that descriptor.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/drives.h"

LockAttempt tryLockFile(FileLock& lock, std::string_view dosPath, DosResult& failure) {
  failure = DosResult{};
  if (!lock.held()) {
    std::string hostPath;
    int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
    if (error) {
      failure = DosResult{error, "open lock file", hostPath, std::strerror(ENOENT)};
      return LockAttempt::Failed;
    }
    int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Saved at once, since building the result may change errno.
      int saved = errno;
      failure =
          DosResult{dosErrorFromHostError(saved), "open lock file", hostPath, std::strerror(saved)};
      return LockAttempt::Failed;
    }
    // The descriptor stays open after HeldElsewhere, so a retry with the same FileLock goes
    // straight to flock.
    lock.fd = fd;
    lock.hostPath = hostPath;
  }
  while (flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockAttempt::HeldElsewhere;
    int saved = errno;
    failure = DosResult{dosErrorFromHostError(saved), "lock", lock.hostPath, std::strerror(saved)};
    // Closing here makes the next try open the file afresh; the result already has its path.
    unlockFile(lock);
    return LockAttempt::Failed;
  }
  return LockAttempt::Taken;
}

void unlockFile(FileLock& lock) {
  if (!lock.held()) return;
  // Closing the file ends the lock.
  ::close(lock.fd);
  lock.fd = -1;
}
