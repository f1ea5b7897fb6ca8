// Files that no listing shows until they are whole: made unnamed (or under
// a pending name) and given their name in one step.
#include "platform/dos_unlisted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/test_hooks.h"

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
  if (!direct) return dosFailure(DOS_PATH_NOT_FOUND, "create", std::string(dosPath), ENOENT);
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
      return dosHostFailure("create", hostPath, errno);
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
  if (linkUnnamedThroughProc() || unnamedLink == UnnamedLink::ThroughProc)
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
  if (!file.isOpen() || !file.unlisted)
    return dosFailure(DOS_FILE_NOT_OPEN, "link", file.hostPath, 0);
  if (file.unlistedHostPath.empty()) {
    // The link itself refuses a name that exists (a dangling link too), so
    // no look before it is needed.
    if (linkUnnamed(file) != 0) {
      if (errno == EEXIST) {
        // A directory or a read-only file of that name, as a create names it.
        if (DosResult refused = checkWritableEntry(file.hostPath, "create"); !refused.ok())
          return refused;
        return dosFailure(DOS_ACCESS_DENIED, "link", file.hostPath, EEXIST);
      }
      return dosHostFailure("link", file.hostPath, errno);
    }
  } else {
    // A rename would replace an entry of that name.
    struct stat info;
    if (lstat(file.hostPath.c_str(), &info) == 0)
      return dosFailure(DOS_ACCESS_DENIED, "link", file.hostPath, EEXIST);
    if (::rename(file.unlistedHostPath.c_str(), file.hostPath.c_str()) != 0)
      return dosHostFailure("rename", file.unlistedHostPath, errno);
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
