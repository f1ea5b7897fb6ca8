#include "platform/dos_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/drives.h"
#include "platform/host_file.h"

namespace {

struct Pending {
  std::string temporaryPath;
  int fd = -1;
  // The temporary file as opened, so that the clean-up at exit closes the
  // descriptor only while it still is that file.
  dev_t device = 0;
  ino_t inode = 0;
  OldTail tail = OldTail::Drop;
};

std::vector<Pending> pending;

// Finished replacements waiting for dosCommitFinished, in the order they
// were finished; each keeps its descriptor open for the sync, so a run
// with very many puts them in place in groups.
std::vector<DosFile> finished;
constexpr size_t MAX_FINISHED = 64;

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryPrefix(const std::string& name) {
  return "." + name + ".~";
}

std::string temporaryPathOf(const std::string& target) {
  std::string directory = directoryOf(target);
  if (directory.back() != '/') directory += '/';
  return directory + temporaryPrefix(lastPathComponent(target)) + std::to_string(getpid());
}

bool isPendingPath(const std::string& path) {
  for (const Pending& entry : pending)
    if (entry.temporaryPath == path) return true;
  return false;
}

// Temporary files of target left by runs that were killed: their process
// is gone (or it is this one, whose pid a killed run had before).
void removeLeftTemporaries(const std::string& target) {
  std::string directory = directoryOf(target);
  std::string prefix = temporaryPrefix(lastPathComponent(target));
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> left;
  while (dirent* found = readdir(dir)) {
    std::string name = found->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    bool gone = pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
    if (gone) left.push_back((directory == "/" ? "" : directory) + "/" + name);
  }
  closedir(dir);
  for (const std::string& path : left) {
    struct stat info;
    if (!isPendingPath(path) && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      ::unlink(path.c_str());
  }
}

void forgetTemporary(const std::string& temporaryPath) {
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].temporaryPath == temporaryPath) {
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

Pending* find(const DosFile& file) {
  if (file.replacementPath.empty()) return nullptr;
  for (Pending& entry : pending)
    if (entry.temporaryPath == file.replacementPath) return &entry;
  return nullptr;
}

void giveUp(DosFile& file) {
  if (file.isOpen()) ::close(file.fd);
  file.fd = -1;
  ::unlink(file.replacementPath.c_str());
  forgetTemporary(file.replacementPath);
  file.replacementPath.clear();
  file.textBuffer.clear();
  file.textPosition = 0;
}

// The old file's bytes behind the end of the new content, appended to it.
DosResult keepOldTail(DosFile& file) {
  int old = ::open(file.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (old < 0) {
    if (errno == ENOENT) return {};
    return dosHostFailure("read", file.hostPath, errno);
  }
  struct stat info;
  off_t end = ::lseek(file.fd, 0, SEEK_END);
  if (fstat(old, &info) != 0 || end < 0) {
    int saved = errno;
    ::close(old);
    return dosHostFailure("read", file.hostPath, saved);
  }
  DosResult result;
  if (info.st_size > end && ::lseek(old, end, SEEK_SET) == end) {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(old, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = dosHostFailure("read", file.hostPath, errno);
        break;
      }
      if (n == 0) break;
      size_t written = 0;
      result = dosWrite(file, buffer, static_cast<size_t>(n), written);
      if (!result.ok()) break;
    }
  }
  ::close(old);
  return result;
}

// The bytes still to come before the content is whole: the old file's
// tail where it is kept.
DosResult writeOutRest(DosFile& file) {
  Pending* entry = find(file);
  if (!entry || !file.isOpen()) {
    if (!file.replacementPath.empty()) giveUp(file);
    return DosResult{DOS_FILE_NOT_OPEN, "close", file.hostPath, ""};
  }
  if (entry->tail == OldTail::Keep) {
    if (DosResult kept = keepOldTail(file); !kept.ok()) {
      giveUp(file);
      return kept;
    }
  }
  return {};
}

// The whole content on the disk, then under the old file's name.
DosResult putInPlace(DosFile& file) {
  if (::fsync(file.fd) != 0) {
    DosResult failed = dosHostFailure("write", file.hostPath, errno);
    giveUp(file);
    return failed;
  }
  int closed = ::close(file.fd);
  int saved = errno;
  file.fd = -1;
  if (closed != 0) {
    giveUp(file);
    return dosHostFailure("close", file.hostPath, saved);
  }
  if (::rename(file.replacementPath.c_str(), file.hostPath.c_str()) != 0) {
    saved = errno;
    giveUp(file);
    return dosHostFailure("rename", file.hostPath, saved);
  }
  forgetTemporary(file.replacementPath);
  file.replacementPath.clear();
  file.textBuffer.clear();
  file.textPosition = 0;
  return {};
}

// A rename reaches the disk with its directory. The new file is in place
// already, so a failure here is no failure of the replacement.
void syncDirectory(const std::string& path) {
  int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    if (::fsync(directory) != 0) {
      // Some file systems do not sync directories; the rename stands.
    }
    ::close(directory);
  }
}

}  // namespace

DosResult dosBeginReplace(DosFile& file, std::string_view dosPath, OldTail tail) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
  if (error) {
    struct stat info;
    int hostErrno = lstat(hostPath.c_str(), &info) == 0 ? ENOTDIR : ENOENT;
    return DosResult{error, "create", hostPath, std::strerror(hostErrno)};
  }
  return hostBeginReplace(file, hostPath, tail);
}

DosResult hostBeginReplace(DosFile& file, const std::string& hostPath, OldTail tail) {
  std::string target = hostPath;
  struct stat info;
  if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved)) target = resolved;
  }
  bool existed = stat(target.c_str(), &info) == 0;
  if (!existed && errno != ENOENT) return dosHostFailure("create", hostPath, errno);
  if (existed && S_ISDIR(info.st_mode))
    return DosResult{DOS_ACCESS_DENIED, "create", hostPath, std::strerror(EISDIR)};
  if (existed && (info.st_mode & S_IWUSR) == 0)
    return DosResult{DOS_ACCESS_DENIED, "create (read-only file)", hostPath, std::strerror(EACCES)};

  std::string temporary = temporaryPathOf(target);
  // The same file finished once already in this run: that one goes in
  // place first, so that the later content wins, as it would have.
  for (const DosFile& done : finished) {
    if (done.replacementPath != temporary) continue;
    if (DosResult committed = dosCommitFinished(); !committed.ok()) return committed;
    break;
  }
  removeLeftTemporaries(target);
  int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    int saved = errno;
    if (saved == ENOENT)
      return DosResult{DOS_PATH_NOT_FOUND, "create", hostPath, std::strerror(saved)};
    // The directory refuses new entries: name the file that could not be made.
    return dosHostFailure("create a temporary file", temporary, saved);
  }
  struct stat made;
  if (existed) {
    // The owner as far as the host lets it: a sysop running a program as
    // root must not leave the BBS a file it cannot write. Before the mode,
    // which a change of owner may clear in part.
    if (fstat(fd, &made) == 0 && (made.st_uid != info.st_uid || made.st_gid != info.st_gid)) {
      if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Not allowed here; the file keeps this user as its owner.
      }
    }
    if (::fchmod(fd, info.st_mode & 07777) != 0) {
      int saved = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return dosHostFailure("create", hostPath, saved);
    }
  }
  if (fstat(fd, &made) != 0) made = {};
  file = DosFile{};
  file.fd = fd;
  file.hostPath = target;
  file.access = OpenAccess::ReadWrite;
  file.replacementPath = temporary;
  pending.push_back(Pending{temporary, fd, made.st_dev, made.st_ino, tail});
  return {};
}

DosResult dosCommitReplace(DosFile& file) {
  if (DosResult written = writeOutRest(file); !written.ok()) return written;
  if (DosResult placed = putInPlace(file); !placed.ok()) return placed;
  syncDirectory(directoryOf(file.hostPath));
  return {};
}

DosResult dosFinishReplace(DosFile& file) {
  if (DosResult written = writeOutRest(file); !written.ok()) return written;
  // Only started here: the write-back runs while the program goes on,
  // and the commit waits for what is left of it.
  dosStartWriteBack(file);
  finished.push_back(std::move(file));
  file = DosFile{};
  if (finished.size() >= MAX_FINISHED) return dosCommitFinished();
  return {};
}

DosResult dosCommitFinished() {
  DosResult result;
  std::vector<std::string> directories;
  for (DosFile& file : finished) {
    // After a failure the later files stay as they were, as if the run had
    // stopped at the failed one.
    if (!result.ok()) {
      giveUp(file);
      continue;
    }
    result = putInPlace(file);
    std::string directory = directoryOf(file.hostPath);
    if (result.ok() &&
        std::find(directories.begin(), directories.end(), directory) == directories.end())
      directories.push_back(directory);
  }
  finished.clear();
  for (const std::string& directory : directories) syncDirectory(directory);
  return result;
}

void dosAbandonReplace(DosFile& file) {
  if (file.replacementPath.empty()) return;
  giveUp(file);
}

bool isPendingReplacement(const DosFile& file) {
  return find(file) != nullptr;
}

void abandonPendingReplacements() {
  for (const Pending& entry : pending) {
    struct stat info;
    if (entry.fd >= 0 && fstat(entry.fd, &info) == 0 && info.st_dev == entry.device &&
        info.st_ino == entry.inode)
      ::close(entry.fd);
    ::unlink(entry.temporaryPath.c_str());
  }
  pending.clear();
  finished.clear();
}
