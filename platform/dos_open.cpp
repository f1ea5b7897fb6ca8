// Opening, creating, deleting and renaming files by their DOS paths: the
// case-blind lookup of each name (drives.h) and DOS's rules for what may be
// opened, replaced or removed.
#include "platform/dos_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/ascii.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/host.h"

bool ownerMayNotWrite(const struct stat& info) {
  return (info.st_mode & S_IWUSR) == 0;
}

DosResult openResolved(DosFile& file, const std::string& hostPath, int flags, OpenAccess access,
                       std::string_view operation) {
  // O_NONBLOCK: a FIFO put in a file's place is refused below or by its
  // first read, never waited on (it does nothing to a plain file).
  int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    int savedErrno = errno;
    // A file that cannot be made for want of its directory (removed on the
    // way) is DOS's "path not found".
    if ((flags & O_CREAT) && savedErrno == ENOENT)
      return dosFailure(DOS_PATH_NOT_FOUND, operation, hostPath, savedErrno);
    return dosHostFailure(operation, hostPath, savedErrno);
  }
  file = DosFile{};
  file.fd = fd;
  file.hostPath = hostPath;
  file.access = access;
  return {};
}

// The host's word for a path that did not resolve, for the line on standard
// error: the path as far as it was followed either ends in something that
// is no directory, or in nothing.
int unresolvedErrno(const std::string& hostPath) {
  struct stat info;
  if (lstat(hostPath.c_str(), &info) != 0) return ENOENT;
  // A link refused for leading out of the mapped drives.
  if (S_ISLNK(info.st_mode) && !linkStaysOnDrives(hostPath)) return EXDEV;
  return ENOTDIR;
}

namespace {

// The open of a name that earlier lookups know the way to: one open and a
// look at what it opened. Anything out of the ordinary (no such entry, a
// link, a directory, a read-only file for writing, a host refusal) is left
// to the full way, which looks up and reports.
bool openByCachedPath(DosFile& file, std::string_view dosPath, int flags, OpenAccess access) {
  std::string hostPath;
  if (!cachedHostPath(dosPath, hostPath)) return false;
  int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      (access != OpenAccess::ReadOnly && ownerMayNotWrite(info))) {
    ::close(fd);
    return false;
  }
  file = DosFile{};
  file.fd = fd;
  file.hostPath = hostPath;
  file.access = access;
  file.sizeAtOpen = info.st_size;
  file.modifiedAtOpen =
      static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

}  // namespace

DosResult dosOpen(DosFile& file, std::string_view dosPath, OpenAccess access) {
  int flags = access == OpenAccess::ReadOnly    ? O_RDONLY
              : access == OpenAccess::WriteOnly ? O_WRONLY
                                                : O_RDWR;
  if (openByCachedPath(file, dosPath, flags, access)) return {};
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Existing, hostPath);
  if (error) return dosFailure(error, "open", hostPath, unresolvedErrno(hostPath));
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return dosHostFailure("open", hostPath, errno);
  if (S_ISDIR(info.st_mode)) return dosFailure(DOS_ACCESS_DENIED, "open", hostPath, EISDIR);
  // A FIFO, socket or device is no file to DOS: refused, not waited on.
  if (!S_ISREG(info.st_mode)) return dosFailure(DOS_ACCESS_DENIED, "open", hostPath, EINVAL);
  if (access != OpenAccess::ReadOnly && ownerMayNotWrite(info))
    return dosFailure(DOS_ACCESS_DENIED, "open for writing (read-only file)", hostPath, EACCES);
  return openResolved(file, hostPath, flags, access, "open");
}

// An existing entry may be replaced or written to only when it is a file
// the owner may write: DOS's rule, kept here for every user, root too.
DosResult checkWritableEntry(const std::string& hostPath, std::string_view operation) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return {};
  if (S_ISDIR(info.st_mode)) return dosFailure(DOS_ACCESS_DENIED, operation, hostPath, EISDIR);
  if (!S_ISREG(info.st_mode)) return dosFailure(DOS_ACCESS_DENIED, operation, hostPath, EINVAL);
  if (ownerMayNotWrite(info))
    return dosFailure(DOS_ACCESS_DENIED, std::string(operation) + " (read-only file)", hostPath,
                      EACCES);
  return {};
}

namespace {

DosResult createResolved(DosFile& file, const std::string& hostPath) {
  if (DosResult refused = checkWritableEntry(hostPath, "create"); !refused.ok()) return refused;
  return openResolved(file, hostPath, O_RDWR | O_CREAT | O_TRUNC, OpenAccess::ReadWrite, "create");
}

}  // namespace

DosResult dosCreate(DosFile& file, std::string_view dosPath) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
  if (error) return dosFailure(error, "create", hostPath, unresolvedErrno(hostPath));
  return createResolved(file, hostPath);
}

// The host path of a new entry in an existing directory, named as given
// (lower case under TALVENOR_NAMES=lower) without a case-blind search; with
// kept, a directory looked up before is taken from the kept lookups. direct
// stays false when dosPath has no directory part: the caller then resolves
// it the ordinary way.
DosResult newEntryHostPath(std::string_view dosPath, std::string_view operation, bool kept,
                           std::string& hostPath, bool& direct) {
  direct = false;
  size_t split = dosPath.find_last_of("\\/");
  if (split == std::string_view::npos && dosPath.size() >= 2 && dosPath[1] == ':') split = 1;
  if (split == std::string_view::npos || split + 1 >= dosPath.size()) return {};
  std::string directory(dosPath.substr(0, split + 1));
  std::string name(dosPath.substr(split + 1));
  if (hostSetup().lowerCaseNames) {
    for (auto& c : name) c = asciiLower(c);
  }
  std::string hostDirectory;
  if (!kept || !cachedHostPath(directory, hostDirectory, false)) {
    int error = resolveDosPath(directory, PathUse::Existing, hostDirectory);
    if (error)
      return dosFailure(error == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : error, operation,
                        hostDirectory, ENOENT);
  }
  hostPath = hostDirectory;
  if (hostPath.empty() || hostPath.back() != '/') hostPath += '/';
  hostPath += name;
  direct = true;
  return {};
}

DosResult dosCreateNew(DosFile& file, std::string_view dosPath) {
  std::string hostPath;
  bool direct = false;
  auto exclusive = [&file](const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    file = DosFile{};
    file.fd = fd;
    file.hostPath = path;
    file.access = OpenAccess::ReadWrite;
    return true;
  };
  // Nearly always the name is new and the way to its directory known: one
  // exclusive create makes it.
  if (newEntryHostPath(dosPath, "create", true, hostPath, direct).ok() && direct &&
      exclusive(hostPath))
    return {};
  if (DosResult found = newEntryHostPath(dosPath, "create", false, hostPath, direct); !found.ok())
    return found;
  if (!direct) return dosCreate(file, dosPath);
  // An entry of that name (or any other failure) takes the checked way,
  // which replaces or refuses it and reports as dosCreate does.
  if (exclusive(hostPath)) return {};
  return createResolved(file, hostPath);
}

DosResult dosOpenAppend(DosFile& file, std::string_view dosPath) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
  if (error) return dosFailure(error, "open for appending", hostPath, unresolvedErrno(hostPath));
  if (DosResult refused = checkWritableEntry(hostPath, "open for appending"); !refused.ok())
    return refused;
  return openResolved(file, hostPath, O_WRONLY | O_CREAT | O_APPEND, OpenAccess::WriteOnly,
                      "open for appending");
}

DosResult dosDelete(std::string_view dosPath) {
  std::string hostPath;
  struct stat info;
  // The way known, the look at the entry that DOS's rules need shows it is
  // there; else the full way looks it up.
  bool known = cachedHostPath(dosPath, hostPath) && lstat(hostPath.c_str(), &info) == 0 &&
               S_ISREG(info.st_mode);
  if (!known) {
    int error = resolveDosPath(dosPath, PathUse::Existing, hostPath);
    if (error) return dosFailure(error, "delete", hostPath, unresolvedErrno(hostPath));
    if (lstat(hostPath.c_str(), &info) != 0) return dosHostFailure("delete", hostPath, errno);
  }
  if (S_ISDIR(info.st_mode)) return dosFailure(DOS_ACCESS_DENIED, "delete", hostPath, EISDIR);
  if (ownerMayNotWrite(info))
    return dosFailure(DOS_ACCESS_DENIED, "delete (read-only file)", hostPath, EACCES);
  if (::unlink(hostPath.c_str()) != 0) return dosHostFailure("delete", hostPath, errno);
  return {};
}

DosResult dosRename(std::string_view fromDosPath, std::string_view toDosPath) {
  std::string fromHost, toHost;
  int error = resolveDosPath(fromDosPath, PathUse::Existing, fromHost);
  if (error) return dosFailure(error, "rename", fromHost, unresolvedErrno(fromHost));
  error = resolveDosPath(toDosPath, PathUse::Create, toHost);
  if (error) return dosFailure(error, "rename to", toHost, unresolvedErrno(toHost));
  struct stat info;
  // DOS refuses to rename onto an existing name (unless it is the same
  // entry spelled in another case).
  if (lstat(toHost.c_str(), &info) == 0 && toHost != fromHost)
    return dosFailure(DOS_ACCESS_DENIED, "rename to", toHost, EEXIST);
  if (::rename(fromHost.c_str(), toHost.c_str()) != 0)
    return dosHostFailure("rename", fromHost, errno);
  return {};
}

DosResult dosMakeDirectory(std::string_view dosPath) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
  if (error) return dosFailure(error, "make directory", hostPath, unresolvedErrno(hostPath));
  struct stat info;
  if (lstat(hostPath.c_str(), &info) == 0)
    return dosFailure(DOS_ACCESS_DENIED, "make directory", hostPath, EEXIST);
  if (::mkdir(hostPath.c_str(), 0777) != 0) {
    int savedErrno = errno;
    return dosFailure(savedErrno == ENOENT ? DOS_PATH_NOT_FOUND : dosErrorFromHostError(savedErrno),
                      "make directory", hostPath, savedErrno);
  }
  return {};
}
