#include "platform/dos_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/drives.h"

DosResult dosOpenDirectory(DosDirectory& directory, std::string_view dosPath) {
  dosCloseDirectory(directory);
  directory.dosPath.assign(dosPath);
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Existing, hostPath);
  if (error) return DosResult{error, "open directory", hostPath, ""};
  int fd = ::open(hostPath.empty() ? "/" : hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int savedErrno = errno;
    return DosResult{dosErrorFromHostError(savedErrno), "open directory", hostPath,
                     std::strerror(savedErrno)};
  }
  directory.fd = fd;
  directory.hostPath = hostPath;
  if (directory.hostPath.empty() || directory.hostPath.back() != '/') directory.hostPath += '/';
  return {};
}

void dosCloseDirectory(DosDirectory& directory) {
  if (directory.fd >= 0) ::close(directory.fd);
  directory.fd = -1;
}

DosResult dosOpenListed(const DosDirectory& directory, DosFile& file, std::string_view name) {
  dosCloseQuietly(file);
  if (directory.isOpen() && name.find('/') == std::string_view::npos && name.size() < 256) {
    char spelled[256];
    name.copy(spelled, name.size());
    spelled[name.size()] = 0;
    int fd = ::openat(directory.fd, spelled, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      file.fd = fd;
      file.hostPath.assign(directory.hostPath).append(name);
      file.access = OpenAccess::ReadOnly;
      file.sawCtrlZ = false;
      file.textBuffer.clear();
      file.textPosition = 0;
      file.replacementPath.clear();
      file.unlisted = false;
      file.unlistedHostPath.clear();
      file.sizeAtOpen = info.st_size;
      file.modifiedAtOpen =
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
      return {};
    }
    if (fd >= 0) ::close(fd);
  }
  std::string dosPath = directory.dosPath;
  dosPath.append(name);
  return dosOpen(file, dosPath, OpenAccess::ReadOnly);
}
