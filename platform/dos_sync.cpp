#include "platform/dos_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/drives.h"

namespace {

std::string hostDirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The DOS directory a prefix names: up to its last separator, the root of
// its drive kept whole ("C:\").
std::string dosDirectoryOfPrefix(std::string_view prefix) {
  size_t separator = prefix.find_last_of("\\/");
  if (separator == std::string_view::npos) {
    bool drive = prefix.size() > 1 && prefix[1] == ':';
    return drive ? std::string(prefix.substr(0, 2)) : std::string(".");
  }
  bool isRoot = separator == 2 && prefix.size() > 1 && prefix[1] == ':';
  return std::string(prefix.substr(0, isRoot ? separator + 1 : separator));
}

// Opens the host directory of a prefix; -1 with the failure set.
int openDirectory(std::string_view dosPrefix, std::string& hostPath, DosResult& failure) {
  std::string directory = dosDirectoryOfPrefix(dosPrefix);
  if (int error = resolveDosPath(directory, PathUse::Existing, hostPath); error != 0) {
    failure = DosResult{error, "sync directory", hostPath, std::strerror(ENOENT)};
    return -1;
  }
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failure = dosHostFailure("sync directory", hostPath, errno);
  return fd;
}

DosResult syncOpenDirectory(int fd, const std::string& hostPath) {
  DosResult result;
  // Some file systems do not sync directories (EINVAL): their entries are
  // then as sure as the host makes them.
  if (::fsync(fd) != 0 && errno != EINVAL)
    result = dosHostFailure("sync directory", hostPath, errno);
  ::close(fd);
  return result;
}

}  // namespace

DosResult dosCommitData(DosFile& file) {
  if (!file.isOpen()) return DosResult{DOS_FILE_NOT_OPEN, "commit", file.hostPath, ""};
  if (::fdatasync(file.fd) != 0) return dosHostFailure("commit", file.hostPath, errno);
  return {};
}

DosResult dosSyncDirectoryOf(const DosFile& file) {
  std::string directory = hostDirectoryOf(file.hostPath);
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosHostFailure("sync directory", directory, errno);
  return syncOpenDirectory(fd, directory);
}

DosResult dosSyncDirectory(std::string_view dosPrefix) {
  std::string hostPath;
  DosResult failure;
  int fd = openDirectory(dosPrefix, hostPath, failure);
  if (fd < 0) return failure;
  return syncOpenDirectory(fd, hostPath);
}

namespace {

// The sync started in the background, waited for before the next one.
std::future<void> backgroundSync;

void waitForBackgroundSync() {
  if (backgroundSync.valid()) backgroundSync.get();
}

}  // namespace

void dosStartSyncFileSystem(std::string_view dosPrefix) {
  waitForBackgroundSync();
  std::string hostPath;
  DosResult failure;
  int fd = openDirectory(dosPrefix, hostPath, failure);
  if (fd < 0) return;
  backgroundSync = std::async(std::launch::async, [fd] {
    if (::syncfs(fd) != 0) {
      // Only a head start: the sync that counts comes after.
    }
    ::close(fd);
  });
}

DosResult dosSyncFileSystem(std::string_view dosPrefix) {
  waitForBackgroundSync();
  std::string hostPath;
  DosResult failure;
  int fd = openDirectory(dosPrefix, hostPath, failure);
  if (fd < 0) return failure;
  DosResult result;
  if (::syncfs(fd) != 0) result = dosHostFailure("sync file system", hostPath, errno);
  ::close(fd);
  return result;
}
