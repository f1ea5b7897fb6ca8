#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "platform/host.h"

namespace {

int64_t bytesWrittenInRun = 0;
DosResult lastFailure;

DosResult fail(int dosError, std::string_view operation, const std::string& hostPath,
               int hostErrno) {
  lastFailure = DosResult{dosError, std::string(operation), hostPath,
                          hostErrno ? std::strerror(hostErrno) : ""};
  return lastFailure;
}

DosResult failHost(std::string_view operation, const std::string& hostPath, int hostErrno) {
  return fail(dosErrorFromHostError(hostErrno), operation, hostPath, hostErrno);
}

// The test hook of a disk that fills up (HostTestHooks::diskFullAfterBytes).
bool countsTowardFullDisk(const std::string& hostPath) {
  const HostTestHooks& hooks = hostSetup().testHooks;
  if (hooks.diskFullAfterBytes < 0) return false;
  return hooks.diskFullPathPart.empty() ||
         hostPath.find(hooks.diskFullPathPart) != std::string::npos;
}
size_t bytesThatFit(size_t size) {
  int64_t room = std::max<int64_t>(0, hostSetup().testHooks.diskFullAfterBytes - bytesWrittenInRun);
  return static_cast<size_t>(std::min<int64_t>(room, static_cast<int64_t>(size)));
}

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
      return fail(DOS_PATH_NOT_FOUND, operation, hostPath, savedErrno);
    return failHost(operation, hostPath, savedErrno);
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

// Gives the bytes that the text mode line reads took ahead back to the
// file, so that a binary read, a write or a cut works at the position the
// program has reached.
void dropReadAhead(DosFile& file) {
  size_t ahead = file.textBuffer.size() - file.textPosition;
  if (ahead > 0) ::lseek(file.fd, -static_cast<off_t>(ahead), SEEK_CUR);
  file.textBuffer.clear();
  file.textPosition = 0;
}

uint8_t attributesOf(const std::string& name, const struct stat& info) {
  uint8_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= ATTR_DIRECTORY;
  } else {
    attributes |= ATTR_ARCHIVE;
  }
  if (ownerMayNotWrite(info)) attributes |= ATTR_READ_ONLY;
  if (!name.empty() && name[0] == '.') attributes |= ATTR_HIDDEN;
  return attributes;
}

DosFileTime stampOf(time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  DosFileTime stamp;
  int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  stamp.date =
      static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  stamp.time =
      static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return stamp;
}

time_t secondsOf(DosFileTime stamp) {
  std::tm local{};
  local.tm_year = (stamp.date >> 9) + 80;
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  local.tm_isdst = -1;
  return mktime(&local);
}

bool wildcardPart(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  while (p < pattern.size()) {
    char c = pattern[p];
    if (c == '*') return true;
    if (c == '?') {
      // A question mark also matches the end of the name, as on DOS.
      if (n < name.size()) ++n;
      ++p;
      continue;
    }
    if (n >= name.size() || std::toupper(static_cast<unsigned char>(c)) !=
                                std::toupper(static_cast<unsigned char>(name[n])))
      return false;
    ++p;
    ++n;
  }
  return n == name.size();
}

// The attributes of a listed entry from its name and the kind the listing
// gave, when they do not depend on its mode: a plain file or a directory.
// A link (its target decides) or an unknown kind needs the stat.
bool attributesFromListing(const std::string& name, unsigned char kind, uint8_t& attributes) {
  if (kind != DT_REG && kind != DT_DIR) return false;
  attributes = kind == DT_DIR ? ATTR_DIRECTORY : ATTR_ARCHIVE;
  if (!name.empty() && name[0] == '.') attributes |= ATTR_HIDDEN;
  return true;
}

DosResult nextMatch(DosFindState& state, DosDirEntry& entry) {
  while (state.next < state.names.size()) {
    size_t at = state.next++;
    const std::string& name = state.names[at];
    if (!dosWildcardMatch(state.pattern, name)) continue;
    uint8_t attributes = 0;
    if (state.details == FindDetails::Names &&
        attributesFromListing(name, state.kinds[at], attributes)) {
      uint8_t special = attributes & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
      if ((special & ~state.attributeMask) != 0) continue;
      entry = DosDirEntry{};
      entry.name = name;
      entry.attributes = attributes;
      return {};
    }
    std::string hostPath = state.hostDirectory + "/" + name;
    struct stat info;
    if (lstat(hostPath.c_str(), &info) != 0) continue;
    // A link is listed as what it leads to, and only when that lies on the
    // mapped drives: one that leads out of them names nothing.
    if (S_ISLNK(info.st_mode) &&
        (!linkStaysOnDrives(hostPath) || stat(hostPath.c_str(), &info) != 0))
      continue;
    // A FIFO, socket or device has no place in a DOS directory: opening
    // one for reading would wait for a writer.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
    attributes = attributesOf(name, info);
    uint8_t special = attributes & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
    if ((special & ~state.attributeMask) != 0) continue;
    entry.name = name;
    entry.attributes = attributes;
    entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
    entry.stamp = stampOf(info.st_mtime);
    return {};
  }
  return DosResult{DOS_NO_MORE_FILES, "find next", state.hostDirectory, ""};
}

}  // namespace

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
  if (error) return fail(error, "open", hostPath, unresolvedErrno(hostPath));
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return failHost("open", hostPath, errno);
  if (S_ISDIR(info.st_mode)) return fail(DOS_ACCESS_DENIED, "open", hostPath, EISDIR);
  // A FIFO, socket or device is no file to DOS: refused, not waited on.
  if (!S_ISREG(info.st_mode)) return fail(DOS_ACCESS_DENIED, "open", hostPath, EINVAL);
  if (access != OpenAccess::ReadOnly && ownerMayNotWrite(info))
    return fail(DOS_ACCESS_DENIED, "open for writing (read-only file)", hostPath, EACCES);
  return openResolved(file, hostPath, flags, access, "open");
}

namespace {

// An existing entry may be replaced or written to only when it is a file
// the owner may write: DOS's rule, kept here for every user, root too.
DosResult checkWritableEntry(const std::string& hostPath, std::string_view operation) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return {};
  if (S_ISDIR(info.st_mode)) return fail(DOS_ACCESS_DENIED, operation, hostPath, EISDIR);
  if (!S_ISREG(info.st_mode)) return fail(DOS_ACCESS_DENIED, operation, hostPath, EINVAL);
  if (ownerMayNotWrite(info))
    return fail(DOS_ACCESS_DENIED, std::string(operation) + " (read-only file)", hostPath, EACCES);
  return {};
}

DosResult createResolved(DosFile& file, const std::string& hostPath) {
  if (DosResult refused = checkWritableEntry(hostPath, "create"); !refused.ok()) return refused;
  return openResolved(file, hostPath, O_RDWR | O_CREAT | O_TRUNC, OpenAccess::ReadWrite, "create");
}

}  // namespace

DosResult dosCreate(DosFile& file, std::string_view dosPath) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
  if (error) return fail(error, "create", hostPath, unresolvedErrno(hostPath));
  return createResolved(file, hostPath);
}

namespace {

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
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string hostDirectory;
  if (!kept || !cachedHostPath(directory, hostDirectory, false)) {
    int error = resolveDosPath(directory, PathUse::Existing, hostDirectory);
    if (error)
      return fail(error == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : error, operation,
                  hostDirectory, ENOENT);
  }
  hostPath = hostDirectory;
  if (hostPath.empty() || hostPath.back() != '/') hostPath += '/';
  hostPath += name;
  direct = true;
  return {};
}

}  // namespace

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
  if (error) return fail(error, "open for appending", hostPath, unresolvedErrno(hostPath));
  if (DosResult refused = checkWritableEntry(hostPath, "open for appending"); !refused.ok())
    return refused;
  return openResolved(file, hostPath, O_WRONLY | O_CREAT | O_APPEND, OpenAccess::WriteOnly,
                      "open for appending");
}

DosResult dosClose(DosFile& file) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "close", file.hostPath, 0);
  int result = ::close(file.fd);
  int savedErrno = errno;
  file.fd = -1;
  file.textBuffer.clear();
  file.textPosition = 0;
  if (result != 0) return failHost("close", file.hostPath, savedErrno);
  return {};
}

void dosCloseQuietly(DosFile& file) {
  if (file.isOpen()) {
    DosResult closed = dosClose(file);
    if (!closed.ok()) {
      // Only read, or already failed: nothing is lost that a report could name.
    }
  }
}

DosResult dosRead(DosFile& file, void* buffer, size_t size, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "read", file.hostPath, 0);
  if (file.access == OpenAccess::WriteOnly)
    return fail(DOS_ACCESS_DENIED, "read", file.hostPath, EBADF);
  dropReadAhead(file);
  auto* out = static_cast<uint8_t*>(buffer);
  while (bytesRead < size) {
    ssize_t n = ::read(file.fd, out + bytesRead, size - bytesRead);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failHost("read", file.hostPath, errno);
    }
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return {};
}

DosResult dosReadAll(DosFile& file, std::initializer_list<DosReadSpan> spans, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "read", file.hostPath, 0);
  if (file.access == OpenAccess::WriteOnly)
    return fail(DOS_ACCESS_DENIED, "read", file.hostPath, EBADF);
  dropReadAhead(file);
  std::vector<iovec> vector;
  size_t size = 0;
  for (const DosReadSpan& span : spans) size += span.size;
  while (bytesRead < size) {
    vector.clear();
    size_t at = 0;
    for (const DosReadSpan& span : spans) {
      if (at + span.size > bytesRead) {
        size_t skip = bytesRead > at ? bytesRead - at : 0;
        vector.push_back(iovec{static_cast<uint8_t*>(span.data) + skip, span.size - skip});
      }
      at += span.size;
    }
    int count = static_cast<int>(std::min<size_t>(vector.size(), IOV_MAX));
    ssize_t n = ::readv(file.fd, vector.data(), count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failHost("read", file.hostPath, errno);
    }
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return {};
}

DosResult dosWrite(DosFile& file, const void* buffer, size_t size, size_t& bytesWritten) {
  bytesWritten = 0;
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "write", file.hostPath, 0);
  if (file.access == OpenAccess::ReadOnly)
    return fail(DOS_ACCESS_DENIED, "write", file.hostPath, EBADF);
  dropReadAhead(file);
  bool counted = countsTowardFullDisk(file.hostPath);
  size_t allowed = counted ? bytesThatFit(size) : size;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (bytesWritten < allowed) {
    ssize_t n = ::write(file.fd, in + bytesWritten, allowed - bytesWritten);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (counted) bytesWrittenInRun += static_cast<int64_t>(bytesWritten);
      return failHost("write", file.hostPath, errno);
    }
    bytesWritten += static_cast<size_t>(n);
  }
  if (counted) bytesWrittenInRun += static_cast<int64_t>(bytesWritten);
  if (bytesWritten < size) return fail(DOS_DISK_FULL, "write", file.hostPath, ENOSPC);
  return {};
}

namespace {

// The spans' bytes from `from` up to `until`, as the host's vector.
std::vector<iovec> spanVector(std::initializer_list<DosSpan> spans, size_t from, size_t until) {
  std::vector<iovec> vector;
  size_t at = 0;
  for (const DosSpan& span : spans) {
    size_t begin = std::max(at, from), end = std::min(at + span.size, until);
    if (begin < end) {
      vector.push_back(
          iovec{const_cast<uint8_t*>(static_cast<const uint8_t*>(span.data)) + (begin - at),
                end - begin});
    }
    at += span.size;
  }
  return vector;
}

// dosWriteAll and dosWriteAt: at the file's position when offset is
// negative. The full-disk hook counts these bytes as dosWrite counts its.
DosResult writeSpans(DosFile& file, int64_t offset, std::initializer_list<DosSpan> spans,
                     size_t& bytesWritten) {
  bytesWritten = 0;
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "write", file.hostPath, 0);
  if (file.access == OpenAccess::ReadOnly)
    return fail(DOS_ACCESS_DENIED, "write", file.hostPath, EBADF);
  dropReadAhead(file);
  size_t size = 0;
  for (const DosSpan& span : spans) size += span.size;
  bool counted = countsTowardFullDisk(file.hostPath);
  size_t allowed = counted ? bytesThatFit(size) : size;
  int hostError = 0;
  while (bytesWritten < allowed) {
    std::vector<iovec> vector = spanVector(spans, bytesWritten, allowed);
    int count = static_cast<int>(std::min<size_t>(vector.size(), IOV_MAX));
    ssize_t n = offset < 0 ? ::writev(file.fd, vector.data(), count)
                           : ::pwritev(file.fd, vector.data(), count,
                                       offset + static_cast<int64_t>(bytesWritten));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      hostError = n < 0 ? errno : ENOSPC;
      break;
    }
    bytesWritten += static_cast<size_t>(n);
  }
  if (counted) bytesWrittenInRun += static_cast<int64_t>(bytesWritten);
  if (hostError) return failHost("write", file.hostPath, hostError);
  if (bytesWritten < size) return fail(DOS_DISK_FULL, "write", file.hostPath, ENOSPC);
  return {};
}

}  // namespace

DosResult dosWriteAll(DosFile& file, std::initializer_list<DosSpan> spans, size_t& bytesWritten) {
  return writeSpans(file, -1, spans, bytesWritten);
}

DosResult dosWriteAt(DosFile& file, int64_t offset, std::initializer_list<DosSpan> spans,
                     size_t& bytesWritten) {
  if (offset < 0) {
    bytesWritten = 0;
    return failHost("seek", file.hostPath, EINVAL);
  }
  return writeSpans(file, offset, spans, bytesWritten);
}

DosResult dosReadAt(DosFile& file, int64_t offset, void* buffer, size_t size, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "read", file.hostPath, 0);
  if (file.access == OpenAccess::WriteOnly)
    return fail(DOS_ACCESS_DENIED, "read", file.hostPath, EBADF);
  if (offset < 0) return failHost("seek", file.hostPath, EINVAL);
  auto* out = static_cast<uint8_t*>(buffer);
  while (bytesRead < size) {
    ssize_t n = ::pread(file.fd, out + bytesRead, size - bytesRead,
                        offset + static_cast<int64_t>(bytesRead));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failHost("read", file.hostPath, errno);
    }
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return {};
}

DosResult dosSeek(DosFile& file, int64_t offset) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "seek", file.hostPath, 0);
  file.textBuffer.clear();
  file.textPosition = 0;
  file.sawCtrlZ = false;
  if (offset < 0 || ::lseek(file.fd, offset, SEEK_SET) < 0)
    return failHost("seek", file.hostPath, offset < 0 ? EINVAL : errno);
  return {};
}

DosResult dosTell(DosFile& file, int64_t& offset) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "seek", file.hostPath, 0);
  off_t position = ::lseek(file.fd, 0, SEEK_CUR);
  if (position < 0) return failHost("seek", file.hostPath, errno);
  offset = position - static_cast<int64_t>(file.textBuffer.size() - file.textPosition);
  return {};
}

DosResult dosFileSize(DosFile& file, int64_t& size) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "file size", file.hostPath, 0);
  struct stat info;
  if (fstat(file.fd, &info) != 0) return failHost("file size", file.hostPath, errno);
  size = info.st_size;
  return {};
}

DosResult dosCommit(DosFile& file) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "commit", file.hostPath, 0);
  if (::fsync(file.fd) != 0) return failHost("commit", file.hostPath, errno);
  return {};
}

void dosStartWriteBack(const DosFile& file) {
  if (!file.isOpen()) return;
  if (::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) {
    // Not offered by every file system; the commit still holds.
  }
}

DosResult dosFileState(DosFile& file, int64_t& size, int64_t& modifiedNanos) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "file size", file.hostPath, 0);
  struct stat info;
  if (fstat(file.fd, &info) != 0) return failHost("file size", file.hostPath, errno);
  size = info.st_size;
  modifiedNanos = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return {};
}

DosResult dosFileStateAtOpen(DosFile& file, int64_t& size, int64_t& modifiedNanos) {
  if (file.isOpen() && file.sizeAtOpen < 0) {
    DosResult looked = dosFileState(file, file.sizeAtOpen, file.modifiedAtOpen);
    if (!looked.ok()) {
      file.sizeAtOpen = -1;
      return looked;
    }
  }
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "file size", file.hostPath, 0);
  size = file.sizeAtOpen;
  modifiedNanos = file.modifiedAtOpen;
  return {};
}

DosResult dosTruncate(DosFile& file) {
  int64_t position = 0;
  if (DosResult told = dosTell(file, position); !told.ok()) return told;
  dropReadAhead(file);
  // On the disk that fills up, what is cut off makes room again, as the
  // blocks of a real disk are freed.
  struct stat before;
  bool counted = countsTowardFullDisk(file.hostPath) && fstat(file.fd, &before) == 0;
  if (ftruncate(file.fd, position) != 0) return failHost("truncate", file.hostPath, errno);
  if (counted && before.st_size > position)
    bytesWrittenInRun = std::max<int64_t>(0, bytesWrittenInRun - (before.st_size - position));
  return {};
}

bool dosReadTextLine(DosFile& file, std::string& line, size_t maxChars) {
  line.clear();
  if (!file.isOpen() || file.sawCtrlZ) return false;
  auto nextByte = [&file]() -> int {
    if (file.textPosition >= file.textBuffer.size()) {
      file.textBuffer.resize(4096);
      file.textPosition = 0;
      ssize_t n;
      do {
        n = ::read(file.fd, file.textBuffer.data(), file.textBuffer.size());
      } while (n < 0 && errno == EINTR);
      file.textBuffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n <= 0) return -1;
    }
    return static_cast<unsigned char>(file.textBuffer[file.textPosition++]);
  };
  auto peekByte = [&file, &nextByte]() -> int {
    int c = nextByte();
    if (c >= 0) --file.textPosition;
    return c;
  };
  while (line.size() < maxChars) {
    int c = nextByte();
    if (c < 0) break;
    if (c == 0x1A) {
      file.sawCtrlZ = true;
      break;
    }
    if (c == '\r' && peekByte() == '\n') c = nextByte();
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

DosResult dosWriteText(DosFile& file, std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  size_t written = 0;
  return dosWrite(file, converted.data(), converted.size(), written);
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
    if (error) return fail(error, "delete", hostPath, unresolvedErrno(hostPath));
    if (lstat(hostPath.c_str(), &info) != 0) return failHost("delete", hostPath, errno);
  }
  if (S_ISDIR(info.st_mode)) return fail(DOS_ACCESS_DENIED, "delete", hostPath, EISDIR);
  if (ownerMayNotWrite(info))
    return fail(DOS_ACCESS_DENIED, "delete (read-only file)", hostPath, EACCES);
  if (::unlink(hostPath.c_str()) != 0) return failHost("delete", hostPath, errno);
  return {};
}

DosResult dosRename(std::string_view fromDosPath, std::string_view toDosPath) {
  std::string fromHost, toHost;
  int error = resolveDosPath(fromDosPath, PathUse::Existing, fromHost);
  if (error) return fail(error, "rename", fromHost, unresolvedErrno(fromHost));
  error = resolveDosPath(toDosPath, PathUse::Create, toHost);
  if (error) return fail(error, "rename to", toHost, unresolvedErrno(toHost));
  struct stat info;
  // DOS refuses to rename onto an existing name (unless it is the same
  // entry spelled in another case).
  if (lstat(toHost.c_str(), &info) == 0 && toHost != fromHost)
    return fail(DOS_ACCESS_DENIED, "rename to", toHost, EEXIST);
  if (::rename(fromHost.c_str(), toHost.c_str()) != 0) return failHost("rename", fromHost, errno);
  return {};
}

namespace {

// Whether an unnamed file can be given a name later: through its entry in
// /proc/self/fd.
bool hostNamesUnnamedFiles() {
  static const bool names = [] {
    struct stat info;
    return stat("/proc/self/fd", &info) == 0;
  }();
  return names;
}

}  // namespace

DosResult dosCreateUnlisted(DosFile& file, std::string_view dosPath) {
  std::string hostPath;
  bool direct = false;
  if (DosResult found = newEntryHostPath(dosPath, "create", true, hostPath, direct); !found.ok())
    return found;
  if (!direct) return fail(DOS_PATH_NOT_FOUND, "create", std::string(dosPath), ENOENT);
  size_t slash = hostPath.rfind('/');
  std::string directory = slash == 0 ? "/" : hostPath.substr(0, slash);
  // An entry of that name is refused by the link that names the file
  // (dosPublish), which reports it as this look would have: the name is
  // nearly always new, and the look would nearly always fail.
  if (hostNamesUnnamedFiles()) {
    int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file = DosFile{};
      file.fd = fd;
      file.hostPath = hostPath;
      file.access = OpenAccess::ReadWrite;
      file.unlisted = true;
      return {};
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return failHost("create", hostPath, errno);
  }
  if (DosResult refused = checkWritableEntry(hostPath, "create"); !refused.ok()) return refused;
  std::string pending = hostPath;
  pending.back() = '~';
  DosResult made =
      openResolved(file, pending, O_RDWR | O_CREAT | O_TRUNC, OpenAccess::ReadWrite, "create");
  if (!made.ok()) return made;
  file.hostPath = hostPath;
  file.unlisted = true;
  file.unlistedHostPath = pending;
  return {};
}

namespace {

// How an unnamed file gets its name, settled by the first one that does:
// by its descriptor alone (AT_EMPTY_PATH, which older kernels refuse a
// process without CAP_DAC_READ_SEARCH), else through its entry in
// /proc/self/fd, which costs the kernel a walk through procfs per file.
enum class UnnamedLink { Untried, ByDescriptor, ThroughProc };
UnnamedLink unnamedLink = UnnamedLink::Untried;

int linkThroughProc(const DosFile& file) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.fd);
  return linkat(AT_FDCWD, self, AT_FDCWD, file.hostPath.c_str(), AT_SYMLINK_FOLLOW);
}

// linkat's result for the unnamed file under its name; errno as linkat
// leaves it.
int linkUnnamed(const DosFile& file) {
  if (hostSetup().testHooks.linkUnnamedThroughProc || unnamedLink == UnnamedLink::ThroughProc)
    return linkThroughProc(file);
  if (linkat(file.fd, "", AT_FDCWD, file.hostPath.c_str(), AT_EMPTY_PATH) == 0) {
    unnamedLink = UnnamedLink::ByDescriptor;
    return 0;
  }
  // Refused for want of the capability, the link says ENOENT; a missing
  // directory says the same on either way, so only a success through
  // /proc settles the choice.
  if (errno != ENOENT || unnamedLink == UnnamedLink::ByDescriptor) return -1;
  if (linkThroughProc(file) != 0) return -1;
  unnamedLink = UnnamedLink::ThroughProc;
  return 0;
}

}  // namespace

DosResult dosPublish(DosFile& file) {
  if (!file.isOpen() || !file.unlisted) return fail(DOS_FILE_NOT_OPEN, "link", file.hostPath, 0);
  if (file.unlistedHostPath.empty()) {
    // The link itself refuses a name that exists (a dangling link too), so
    // no look before it is needed.
    if (linkUnnamed(file) != 0) {
      if (errno == EEXIST) {
        // A directory or a read-only file of that name, as a create names it.
        if (DosResult refused = checkWritableEntry(file.hostPath, "create"); !refused.ok())
          return refused;
        return fail(DOS_ACCESS_DENIED, "link", file.hostPath, EEXIST);
      }
      return failHost("link", file.hostPath, errno);
    }
  } else {
    // A rename would replace an entry of that name.
    struct stat info;
    if (lstat(file.hostPath.c_str(), &info) == 0)
      return fail(DOS_ACCESS_DENIED, "link", file.hostPath, EEXIST);
    if (::rename(file.unlistedHostPath.c_str(), file.hostPath.c_str()) != 0)
      return failHost("rename", file.unlistedHostPath, errno);
  }
  file.unlisted = false;
  file.unlistedHostPath.clear();
  return {};
}

void dosDiscard(DosFile& file) {
  bool unlisted = file.unlisted;
  std::string pending = file.unlistedHostPath;
  dosCloseQuietly(file);
  if (unlisted && !pending.empty()) ::unlink(pending.c_str());
  file.unlisted = false;
  file.unlistedHostPath.clear();
}

DosResult dosMakeDirectory(std::string_view dosPath) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Create, hostPath);
  if (error) return fail(error, "make directory", hostPath, unresolvedErrno(hostPath));
  struct stat info;
  if (lstat(hostPath.c_str(), &info) == 0)
    return fail(DOS_ACCESS_DENIED, "make directory", hostPath, EEXIST);
  if (::mkdir(hostPath.c_str(), 0777) != 0) {
    int savedErrno = errno;
    return fail(savedErrno == ENOENT ? DOS_PATH_NOT_FOUND : dosErrorFromHostError(savedErrno),
                "make directory", hostPath, savedErrno);
  }
  return {};
}

DosResult dosGetFileTime(DosFile& file, DosFileTime& stamp) {
  struct stat info;
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "get file time", file.hostPath, 0);
  if (fstat(file.fd, &info) != 0) return failHost("get file time", file.hostPath, errno);
  stamp = stampOf(info.st_mtime);
  return {};
}

DosResult dosSetFileTime(DosFile& file, DosFileTime stamp) {
  if (!file.isOpen()) return fail(DOS_FILE_NOT_OPEN, "set file time", file.hostPath, 0);
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = secondsOf(stamp);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (futimens(file.fd, times) != 0) return failHost("set file time", file.hostPath, errno);
  return {};
}

DosResult dosGetAttributes(std::string_view dosPath, uint8_t& attributes) {
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Existing, hostPath);
  if (error) return fail(error, "get attributes", hostPath, unresolvedErrno(hostPath));
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) return failHost("get attributes", hostPath, errno);
  size_t slash = hostPath.rfind('/');
  attributes = attributesOf(hostPath.substr(slash + 1), info);
  return {};
}

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
  auto split = [](std::string_view text, std::string_view& base, std::string_view& extension) {
    size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
      base = text;
      extension = {};
    } else {
      base = text.substr(0, dot);
      extension = text.substr(dot + 1);
    }
  };
  std::string_view patternBase, patternExtension, nameBase, nameExtension;
  split(pattern, patternBase, patternExtension);
  split(name, nameBase, nameExtension);
  return wildcardPart(patternBase, nameBase) && wildcardPart(patternExtension, nameExtension);
}

DosResult dosFindFirst(std::string_view dosPattern, uint8_t attributeMask, DosFindState& state,
                       DosDirEntry& entry, FindDetails details) {
  state = DosFindState{};
  state.details = details;
  size_t cut = dosPattern.find_last_of("\\/:");
  std::string_view directoryPart =
      cut == std::string_view::npos ? "" : dosPattern.substr(0, cut + 1);
  state.pattern =
      std::string(cut == std::string_view::npos ? dosPattern : dosPattern.substr(cut + 1));
  state.attributeMask = attributeMask;
  std::string directory = directoryPart.empty() ? "." : std::string(directoryPart);
  int error = resolveDosPath(directory, PathUse::Existing, state.hostDirectory);
  if (error) return fail(DOS_PATH_NOT_FOUND, "find first", state.hostDirectory, ENOENT);
  DIR* dir = opendir(state.hostDirectory.c_str());
  if (!dir) {
    int savedErrno = errno;
    // Out of handles is 4 as anywhere else; any other failure to list the
    // directory leaves its path unusable.
    int error =
        savedErrno == EMFILE || savedErrno == ENFILE ? DOS_TOO_MANY_OPEN_FILES : DOS_PATH_NOT_FOUND;
    return fail(error, "find first", state.hostDirectory, savedErrno);
  }
  std::vector<std::pair<std::string, unsigned char>> listed;
  while (dirent* found = readdir(dir)) {
    std::string name = found->d_name;
    if (name != "." && name != "..") listed.emplace_back(std::move(name), found->d_type);
  }
  closedir(dir);
  std::sort(listed.begin(), listed.end());
  state.names.reserve(listed.size());
  state.kinds.reserve(listed.size());
  for (auto& [name, kind] : listed) {
    state.names.push_back(std::move(name));
    state.kinds.push_back(kind);
  }
  if (state.hostDirectory == "/") state.hostDirectory.clear();
  return nextMatch(state, entry);
}

DosResult dosFindNext(DosFindState& state, DosDirEntry& entry) {
  return nextMatch(state, entry);
}

int64_t dosFreeBytes(int driveNumber) {
  char drive = driveNumber == 0 ? currentDrive() : static_cast<char>('A' + driveNumber - 1);
  if (drive == 0 || !isDriveMapped(drive)) return -1;
  if (hostSetup().testHooks.freeBytes) return *hostSetup().testHooks.freeBytes;
  std::string root = driveHostRoot(drive);
  struct statvfs info;
  if (statvfs(root.empty() ? "/" : root.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

const DosResult& lastDosFailure() {
  return lastFailure;
}

void forgetDosFailure() {
  lastFailure = DosResult{};
}

void resetDiskFullCounter() {
  bytesWrittenInRun = 0;
}
