#include "platform/dos_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/dos_errors.h"
#include "platform/dos_open.h"
#include "platform/drives.h"
#include "platform/test_hooks.h"

namespace {

// How far a file's modification time may lie behind the clock read
// before the write, by the kind of file system (statfs's f_type): none
// where the kernel stamps it from that clock, 2 seconds where the file
// system keeps steps of 2 seconds; -1 where another machine stamps it.
int64_t fileTimeLagOf(int fd) {
  struct statfs info;
  if (fstatfs(fd, &info) != 0) return -1;
  switch (static_cast<uint64_t>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // f2fs
    case 0x794C7630:  // overlay, over one of these
    case 0x2FC12FC1:  // zfs
    case 0xCA451A4E:  // bcachefs
      return 0;
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x7366746E:  // NTFS
      return 2'000'000'000;
    default:
      return -1;
  }
}

// The clock the host stamps file times from, which the precise clock
// runs ahead of by up to a tick.
int64_t fileClockNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t modifiedOf(const struct stat& info) {
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The file name of the directory opened as spelled, without a look at it;
// false when that does not open it.
bool openListed(DosDirectory& directory, std::string_view name) {
  if (!directory.isOpen() || name.empty() || name.size() >= 256 ||
      name.find('/') != std::string_view::npos)
    return false;
  char spelled[256];
  name.copy(spelled, name.size());
  spelled[name.size()] = 0;
  int fd = ::openat(directory.fd, spelled, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  DosFile& file = directory.file;
  std::string path = std::move(file.hostPath);
  file = DosFile{};
  file.fd = fd;
  file.hostPath = std::move(path);
  file.hostPath.assign(directory.hostPath).append(name);
  file.access = OpenAccess::ReadOnly;
  return true;
}

// One read from the start into the buffers: a plain file that gives fewer
// bytes than asked has no more at that moment.
bool readListedOnce(DosFile& file, std::initializer_list<DosReadSpan> buffers, size_t& bytesRead,
                    DosResult& failure) {
  iovec vector[4];
  int count = 0;
  for (const DosReadSpan& span : buffers) {
    if (count < 4) vector[count++] = iovec{span.data, span.size};
  }
  ssize_t n;
  do {
    n = ::preadv(file.fd, vector, count, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int savedErrno = errno;
    failure = DosResult{dosErrorFromHostError(savedErrno), "read", file.hostPath,
                        std::strerror(savedErrno)};
    return false;
  }
  bytesRead = static_cast<size_t>(n);
  return true;
}

void noteListedRead(const DosFile& file) {
  afterListedRead(file.hostPath);
}

}  // namespace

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
  directory.fileTimeLag = fileTimeLagOf(fd);
  directory.hostPath = hostPath;
  if (directory.hostPath.empty() || directory.hostPath.back() != '/') directory.hostPath += '/';
  return {};
}

void dosCloseDirectory(DosDirectory& directory) {
  dosCloseQuietly(directory.file);
  if (directory.fd >= 0) ::close(directory.fd);
  directory.fd = -1;
  directory.fileTimeLag = -1;
}

ListedRead dosReadListed(DosDirectory& directory, std::string_view name,
                         std::initializer_list<DosReadSpan> buffers, size_t& bytesRead,
                         DosResult& failure) {
  bytesRead = 0;
  DosFile& file = directory.file;
  dosCloseQuietly(file);
  int64_t openedAt = fileClockNow();
  bool direct = openListed(directory, name);
  if (!direct) {
    std::string dosPath = directory.dosPath;
    dosPath.append(name);
    if (!dosOpen(file, dosPath, OpenAccess::ReadOnly).ok()) return ListedRead::NotOpened;
  }
  size_t capacity = 0;
  for (const DosReadSpan& span : buffers) capacity += span.size;
  struct stat after;
  if (!readListedOnce(file, buffers, bytesRead, failure)) {
    // A directory of that name opens without a look; dosOpen refuses it.
    bool directoryEntry = fstat(file.fd, &after) == 0 && S_ISDIR(after.st_mode);
    dosCloseQuietly(file);
    return directoryEntry ? ListedRead::NotOpened : ListedRead::Failed;
  }
  noteListedRead(file);
  bool looked = fstat(file.fd, &after) == 0;
  int64_t size = looked ? static_cast<int64_t>(after.st_size) : -1;
  bool sizeFits = size == static_cast<int64_t>(bytesRead) ||
                  (bytesRead == capacity && size >= static_cast<int64_t>(capacity));
  // A file opened by its whole path (through a link, say) may lie on
  // another file system: it takes the careful way.
  int64_t lag = direct ? directory.fileTimeLag : -1;
  if (looked && sizeFits && lag >= 0 && modifiedOf(after) < openedAt - lag) {
    dosCloseQuietly(file);
    return ListedRead::Read;
  }
  if (!looked) {
    dosCloseQuietly(file);
    return ListedRead::Changed;
  }
  // Modified about the time it was opened, or of another size than read:
  // read again as long as that look said, up to a second look.
  int64_t sizeBefore = size, modifiedBefore = modifiedOf(after);
  DosResult state;
  {
    size_t wanted = static_cast<size_t>(std::min<int64_t>(sizeBefore, capacity));
    size_t at = 0;
    bytesRead = 0;
    for (const DosReadSpan& span : buffers) {
      if (at >= wanted) break;
      size_t part = std::min(span.size, wanted - at);
      size_t got = 0;
      state = dosReadAt(file, static_cast<int64_t>(at), span.data, part, got);
      if (!state.ok()) break;
      bytesRead += got;
      at += part;
      if (got < part) break;
    }
  }
  if (!state.ok()) {
    failure = state;
    dosCloseQuietly(file);
    return ListedRead::Failed;
  }
  noteListedRead(file);
  int64_t sizeAfter = 0, modifiedAfter = 0;
  bool unchanged = dosFileState(file, sizeAfter, modifiedAfter).ok() && sizeAfter == sizeBefore &&
                   modifiedAfter == modifiedBefore;
  dosCloseQuietly(file);
  return unchanged ? ListedRead::Read : ListedRead::Changed;
}
