// The recorder of the power-cut tests: a library preloaded (LD_PRELOAD)
// into a built program, and inherited through the environment by every
// command it runs, that logs what reaches the file system below one
// directory, in the order it happens: files made (named or unnamed),
// bytes written and where, cuts, syncs of files and of directories,
// renames, links, deletions and new directories. testsupport/power_cut_log.h
// reads the log back; its header describes the records.
//
// Test-only: it is never installed. It sits below the program's host seam,
// so the program under test is the built binary, unchanged.
//
// TALVENOR_POWER_CUT_ROOT  the directory watched (a real path, no symlinks)
// TALVENOR_POWER_CUT_LOG   the log, appended to (outside the root)
// TALVENOR_POWER_CUT_MAIN  set by the first process to its pid; records of
//                          any other process (a command the program ran)
//                          are marked as a peer's.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <climits>

namespace {

// Set once by startRecorder, without a trailing slash (unless it is "/" alone), because below
// compares it as a text prefix.
char root[PATH_MAX];
// Zero means no recording: the hooks then pass their calls through and log nothing.
size_t rootLength = 0;
char logPath[PATH_MAX];
// Opened by the first emit and kept open for the later ones.
int logFd = -1;
pid_t mainPid = 0;

// What is known of a descriptor: not looked at yet, not ours, or a file
// below the root (its inode).
enum : unsigned char { FD_UNKNOWN = 0, FD_IGNORED = 1, FD_TRACKED = 2 };
// Descriptors from this number up have no cached state: trackedInode examines them anew at each
// call, and close writes no X for them.
constexpr int MAX_FDS = 4096;
// Static storage starts as zero, so each descriptor begins as FD_UNKNOWN.
unsigned char fdState[MAX_FDS];
// Meaningful only where fdState says FD_TRACKED.
ino_t fdInode[MAX_FDS];

// Finds the next definition of name after this library, normally the C library's, and keeps it in
// slot so the lookup is done once. A plain call by name would come back to the hook itself.
template <typename F>
F real(F& slot, const char* name) {
  if (!slot) slot = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  return slot;
}

// Runs when the library is loaded. Both variables are needed; if either is absent, rootLength
// stays 0 and the process runs unrecorded.
__attribute__((constructor)) void startRecorder() {
  const char* r = getenv("TALVENOR_POWER_CUT_ROOT");
  const char* l = getenv("TALVENOR_POWER_CUT_LOG");
  if (!r || !l) return;
  snprintf(root, sizeof root, "%s", r);
  rootLength = strlen(root);
  while (rootLength > 1 && root[rootLength - 1] == '/') root[--rootLength] = 0;
  snprintf(logPath, sizeof logPath, "%s", l);
  // The first process finds no value and exports its own pid, which the commands it starts
  // inherit. If it is 100 and it starts a shell with pid 101, the shell reads 100 here and its
  // records are marked P.
  const char* m = getenv("TALVENOR_POWER_CUT_MAIN");
  if (m) {
    mainPid = static_cast<pid_t>(atoi(m));
  } else {
    mainPid = getpid();
    char text[32];
    snprintf(text, sizeof text, "%d", static_cast<int>(mainPid));
    setenv("TALVENOR_POWER_CUT_MAIN", text, 1);
  }
}

bool recording() {
  return rootLength > 0;
}

// Appends one record in one write, so the records of several processes
// never mix.
void emit(const char* header, const void* data, size_t size) {
  // The log is opened and written by raw system calls, so the recorder's own work does not pass
  // through the hooks below and get recorded in turn. O_CLOEXEC keeps the descriptor out of
  // executed commands, which open the log for themselves.
  if (logFd < 0) {
    logFd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (logFd < 0) return;
  }
  char line[3 * PATH_MAX + 64];
  // The pid is asked for at each record, so a forked child that has not yet executed anything is
  // marked P too, although it shares the parent's mainPid value.
  int n = snprintf(line, sizeof line, "%c %s\n", getpid() == mainPid ? 'M' : 'P', header);
  // A header that does not fit is dropped whole, since a cut line would lose its newline and spoil
  // the parsing of what follows.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof line) return;
  // Header and bytes go out as two parts of one writev on an O_APPEND descriptor. A record without
  // bytes uses only the first part.
  iovec parts[2] = {{line, static_cast<size_t>(n)}, {const_cast<void*>(data), size}};
  syscall(SYS_writev, logFd, parts, size ? 2 : 1);
}

// A path made absolute and plain ("a/./b/../c" -> "/a/c"), without
// following links.
void absolute(int dirFd, const char* path, char* out) {
  // strtok writes into the text it splits, so the work is done on this copy and not on the
  // caller's path.
  char joined[2 * PATH_MAX + 2];
  if (path[0] == '/') {
    snprintf(joined, sizeof joined, "%s", path);
  } else {
    char base[PATH_MAX] = "";
    // A relative path starts at the working directory for AT_FDCWD, otherwise at the directory
    // that dirFd has open, which /proc names.
    if (dirFd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) base[0] = 0;
    } else {
      char self[64];
      snprintf(self, sizeof self, "/proc/self/fd/%d", dirFd);
      ssize_t n = readlink(self, base, sizeof base - 1);
      // readlink does not end the text with a zero; a failed read leaves an empty base.
      base[n > 0 ? n : 0] = 0;
    }
    snprintf(joined, sizeof joined, "%s/%s", base, path);
  }
  // out grows by one "/part" at a time. For "/a/./b/../c" it is "/a", then "/a/b", then "/a" again
  // after "..", and at last "/a/c".
  size_t length = 0;
  out[0] = 0;
  for (char* part = strtok(joined, "/"); part; part = strtok(nullptr, "/")) {
    if (strcmp(part, ".") == 0) continue;
    // Drops the last part: the loop goes back to its slash and the next step removes the slash
    // too. At the top length is already 0, so ".." changes nothing there.
    if (strcmp(part, "..") == 0) {
      while (length > 0 && out[length - 1] != '/') --length;
      if (length > 0) --length;
      out[length] = 0;
      continue;
    }
    int n = snprintf(out + length, PATH_MAX - length, "/%s", part);
    if (n < 0 || length + static_cast<size_t>(n) >= PATH_MAX) break;
    length += static_cast<size_t>(n);
  }
  // Nothing left means the file system's root, which still needs its slash.
  if (length == 0) snprintf(out, PATH_MAX, "/");
}

// The path below the root ("." for the root itself), or null outside it.
const char* below(const char* absolutePath) {
  if (strncmp(absolutePath, root, rootLength) != 0) return nullptr;
  if (absolutePath[rootLength] == 0) return ".";
  // The prefix must end at a part's border: with the root "/t/db", the path "/t/dbx/f" matches the
  // first five characters but is outside.
  if (absolutePath[rootLength] != '/') return nullptr;
  return absolutePath + rootLength + 1;
}

// The result points into buffer, which the caller must keep as long as it uses the relative path.
const char* belowAt(int dirFd, const char* path, char* buffer) {
  if (!recording() || !path) return nullptr;
  absolute(dirFd, path, buffer);
  return below(buffer);
}

// Where an open descriptor leads, below the root, or null.
const char* fdBelow(int fd, char* buffer) {
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  // The link shows where the file is now, not the path it was opened by. An unnamed file also has
  // a path here, below the directory it was made in.
  ssize_t n = readlink(self, buffer, PATH_MAX - 1);
  if (n <= 0) return nullptr;
  buffer[n] = 0;
  return below(buffer);
}

// The inode of a regular file below the root written through fd, or 0.
ino_t trackedInode(int fd) {
  // 0 serves as "not ours" for the callers, which then write no record.
  if (!recording() || fd < 0) return 0;
  if (fd < MAX_FDS && fdState[fd] == FD_IGNORED) return 0;
  if (fd < MAX_FDS && fdState[fd] == FD_TRACKED) return fdInode[fd];
  // The first use of a descriptor that did not come through the open hooks, such as one inherited
  // from a parent or made by dup2, is settled here by asking the system.
  struct stat info;
  char buffer[PATH_MAX];
  ino_t inode = 0;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fdBelow(fd, buffer)) inode = info.st_ino;
  // The answer is kept, also when it is no, so later writes to the same descriptor skip the
  // lookup. It holds until forget is called for that number.
  if (fd < MAX_FDS) {
    fdState[fd] = inode ? FD_TRACKED : FD_IGNORED;
    fdInode[fd] = inode;
  }
  return inode;
}

// Descriptor numbers are reused, so what was known must go whenever a number is closed or comes to
// stand for another file.
void forget(int fd) {
  if (fd >= 0 && fd < MAX_FDS) fdState[fd] = FD_UNKNOWN;
}

// Called after the real open with its result. existed must tell whether the name was there before
// the call, as it decides between a C record and a possible T record.
void opened(int fd, int dirFd, const char* path, int flags, bool existed) {
  if (fd < 0 || !recording()) return;
  forget(fd);
  char buffer[PATH_MAX];
  const char* relative = belowAt(dirFd, path, buffer);
  // A descriptor that can neither write, create nor cut is marked as ignored. Its syncs are still
  // recorded, because synced does not consult this state.
  bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
  if (!relative || !writes) {
    if (fd < MAX_FDS) fdState[fd] = FD_IGNORED;
    return;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd < MAX_FDS) fdState[fd] = FD_IGNORED;
    return;
  }
  if (fd < MAX_FDS) {
    fdState[fd] = FD_TRACKED;
    fdInode[fd] = info.st_ino;
  }
  char header[PATH_MAX + 64];
  unsigned long inode = static_cast<unsigned long>(info.st_ino);
  // O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared. This comes before the
  // existed test because path names the directory here, not a file.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    snprintf(header, sizeof header, "N %lu", inode);
    emit(header, nullptr, 0);
    return;
  }
  // A new file gets a C record alone, even with O_TRUNC, as it is empty anyway. An existing file
  // opened for writing with O_TRUNC gets T 0, and one opened without it gets no record.
  if (!existed) {
    snprintf(header, sizeof header, "C %lu %s", inode, relative);
    emit(header, nullptr, 0);
  } else if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) {
    snprintf(header, sizeof header, "T %lu 0", inode);
    emit(header, nullptr, 0);
  }
}

// Must be asked before the open, since afterwards the name is there either way. A link at the end
// of the path is itself what is looked at.
bool exists(int dirFd, const char* path) {
  struct stat info;
  return fstatat(dirFd, path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// n is the real call's result: an error or an empty write leaves no record, and a short write is
// logged with the bytes that were taken. A negative offset stands for the file position.
void written(int fd, ssize_t n, off_t offset, const iovec* parts, int count) {
  if (n <= 0) return;
  ino_t inode = trackedInode(fd);
  if (!inode) return;
  // The position has already moved past the data, so the start is n bytes back. In the probe,
  // "hello" leaves the position at 5, pwrite does not move it, and writev of 7 bytes takes it to
  // 12: 12 - 7 gives 5.
  if (offset < 0) offset = lseek(fd, 0, SEEK_CUR) - n;
  // emit takes one block, so the parts are joined first.
  char* bytes = static_cast<char*>(malloc(static_cast<size_t>(n)));
  if (!bytes) return;
  size_t at = 0;
  for (int i = 0; i < count && at < static_cast<size_t>(n); ++i) {
    size_t take = parts[i].iov_len;
    // The last part is cut to what was really written: with parts of 6 and 1 bytes and n = 4, only
    // 4 bytes of the first are copied.
    if (take > static_cast<size_t>(n) - at) take = static_cast<size_t>(n) - at;
    memcpy(bytes + at, parts[i].iov_base, take);
    at += take;
  }
  char header[96];
  snprintf(header, sizeof header, "W %lu %lld %lld", static_cast<unsigned long>(inode),
           static_cast<long long>(offset), static_cast<long long>(n));
  emit(header, bytes, static_cast<size_t>(n));
  free(bytes);
}

void synced(int fd) {
  if (!recording()) return;
  // The descriptor is examined afresh instead of through trackedInode, which answers 0 for
  // directories and for files opened only for reading, and both can be synced.
  struct stat info;
  char buffer[PATH_MAX];
  if (fstat(fd, &info) != 0) return;
  const char* relative = fdBelow(fd, buffer);
  if (!relative) return;
  char header[PATH_MAX + 64];
  // A directory is recorded by path and a file by inode, so a file's sync still refers to the
  // right file after a rename.
  if (S_ISDIR(info.st_mode)) {
    snprintf(header, sizeof header, "D %s", relative);
  } else if (S_ISREG(info.st_mode)) {
    snprintf(header, sizeof header, "S %lu", static_cast<unsigned long>(info.st_ino));
  } else {
    return;
  }
  emit(header, nullptr, 0);
}

// length may also be beyond the old end, as ftruncate can grow a file; the record is the same.
void cut(ino_t inode, off_t length) {
  char header[96];
  snprintf(header, sizeof header, "T %lu %lld", static_cast<unsigned long>(inode),
           static_cast<long long>(length));
  emit(header, nullptr, 0);
}

// A name given to an inode (a link, or the new name of a rename).
void named(char kind, const char* from, const char* to) {
  struct stat info;
  char target[2 * PATH_MAX + 2];
  // Runs after the rename or link, so the inode is read from the new name. lstat keeps to the name
  // itself: a renamed symbolic link gives its own inode, not its target's.
  snprintf(target, sizeof target, "%s/%s", root, to);
  if (lstat(target, &info) != 0) return;
  char header[3 * PATH_MAX];
  if (kind == 'R')
    snprintf(header, sizeof header, "R %lu %s %s", static_cast<unsigned long>(info.st_ino),
             from ? from : "-", to);
  else
    snprintf(header, sizeof header, "L %lu %s", static_cast<unsigned long>(info.st_ino), to);
  emit(header, nullptr, 0);
}

// For the records that need no inode: U, M, K.
void pathRecord(char kind, const char* relative) {
  char header[PATH_MAX + 8];
  snprintf(header, sizeof header, "%c %s", kind, relative);
  emit(header, nullptr, 0);
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
// These slots start null and are filled by real at the first call of each function.
OpenFn realOpen, realOpen64;
OpenAtFn realOpenAt, realOpenAt64;
int (*realOpen2)(const char*, int);
int (*realOpen64_2)(const char*, int);
int (*realOpenAt2)(int, const char*, int);
int (*realCreat)(const char*, mode_t);
int (*realCreat64)(const char*, mode_t);
ssize_t (*realWrite)(int, const void*, size_t);
ssize_t (*realPwrite)(int, const void*, size_t, off_t);
ssize_t (*realPwrite64)(int, const void*, size_t, off_t);
ssize_t (*realWritev)(int, const iovec*, int);
ssize_t (*realPwritev)(int, const iovec*, int, off_t);
ssize_t (*realPwritev64)(int, const iovec*, int, off_t);
ssize_t (*realPwritev2)(int, const iovec*, int, off_t, int);
int (*realFtruncate)(int, off_t);
int (*realFtruncate64)(int, off_t);
int (*realTruncate)(const char*, off_t);
int (*realFsync)(int);
int (*realFdatasync)(int);
void (*realSync)();
int (*realSyncfs)(int);
int (*realRename)(const char*, const char*);
int (*realRenameAt)(int, const char*, int, const char*);
int (*realRenameAt2)(int, const char*, int, const char*, unsigned);
int (*realLink)(const char*, const char*);
int (*realLinkAt)(int, const char*, int, const char*, int);
int (*realUnlink)(const char*);
int (*realUnlinkAt)(int, const char*, int);
int (*realRmdir)(const char*);
int (*realMkdir)(const char*, mode_t);
int (*realMkdirAt)(int, const char*, mode_t);
int (*realClose)(int);
int (*realDup2)(int, int);
int (*realDup3)(int, int, int);

// The third argument may be read only when the flags say the caller passed one; otherwise the mode
// is 0.
mode_t modeOf(int flags, va_list& rest) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
}

// Shared by openat and openat64. An open without O_CREAT can succeed only on something already
// there, so it counts as existing without a lookup.
int openAt(OpenAtFn fn, int dirFd, const char* path, int flags, mode_t mode) {
  bool existed = recording() && (flags & O_CREAT) && exists(dirFd, path);
  int fd = fn(dirFd, path, flags, mode);
  opened(fd, dirFd, path, flags, existed || !(flags & O_CREAT));
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t mode = modeOf(flags, rest);
  va_end(rest);
  // Looked up before the real open, which may itself create the name. The lookup is skipped when
  // its answer would not matter.
  bool existed = recording() && (flags & O_CREAT) && exists(AT_FDCWD, path);
  int fd = real(realOpen, "open")(path, flags, mode);
  opened(fd, AT_FDCWD, path, flags, existed || !(flags & O_CREAT));
  return fd;
}

// A program built for large files calls the 64 names, so each needs its own hook or its operations
// would be absent from the log.
int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t mode = modeOf(flags, rest);
  va_end(rest);
  bool existed = recording() && (flags & O_CREAT) && exists(AT_FDCWD, path);
  int fd = real(realOpen64, "open64")(path, flags, mode);
  opened(fd, AT_FDCWD, path, flags, existed || !(flags & O_CREAT));
  return fd;
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t mode = modeOf(flags, rest);
  va_end(rest);
  return openAt(real(realOpenAt, "openat"), dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t mode = modeOf(flags, rest);
  va_end(rest);
  return openAt(real(realOpenAt64, "openat64"), dirFd, path, flags, mode);
}

// The C library's checked form of open, used for calls without a mode. It does not accept O_CREAT,
// so the file is taken as existing; the same holds for the next two.
int __open_2(const char* path, int flags) {
  int fd = real(realOpen2, "__open_2")(path, flags);
  opened(fd, AT_FDCWD, path, flags, true);
  return fd;
}

int __open64_2(const char* path, int flags) {
  int fd = real(realOpen64_2, "__open64_2")(path, flags);
  opened(fd, AT_FDCWD, path, flags, true);
  return fd;
}

int __openat_2(int dirFd, const char* path, int flags) {
  int fd = real(realOpenAt2, "__openat_2")(dirFd, path, flags);
  opened(fd, dirFd, path, flags, true);
  return fd;
}

int creat(const char* path, mode_t mode) {
  bool existed = recording() && exists(AT_FDCWD, path);
  int fd = real(realCreat, "creat")(path, mode);
  // creat has no flags argument, so the flags it stands for are spelled out for opened.
  opened(fd, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, existed);
  return fd;
}

int creat64(const char* path, mode_t mode) {
  bool existed = recording() && exists(AT_FDCWD, path);
  int fd = real(realCreat64, "creat64")(path, mode);
  opened(fd, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, existed);
  return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
  ssize_t n = real(realWrite, "write")(fd, data, size);
  iovec part{const_cast<void*>(data), size};
  // The -1 makes written work out the offset from the file position, which this call has moved.
  written(fd, n, -1, &part, 1);
  return n;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  ssize_t n = real(realPwrite, "pwrite")(fd, data, size, offset);
  iovec part{const_cast<void*>(data), size};
  // The caller's offset is passed on, since pwrite leaves the file position where it was.
  written(fd, n, offset, &part, 1);
  return n;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  ssize_t n = real(realPwrite64, "pwrite64")(fd, data, size, offset);
  iovec part{const_cast<void*>(data), size};
  written(fd, n, offset, &part, 1);
  return n;
}

ssize_t writev(int fd, const iovec* parts, int count) {
  ssize_t n = real(realWritev, "writev")(fd, parts, count);
  written(fd, n, -1, parts, count);
  return n;
}

ssize_t pwritev(int fd, const iovec* parts, int count, off_t offset) {
  ssize_t n = real(realPwritev, "pwritev")(fd, parts, count, offset);
  written(fd, n, offset, parts, count);
  return n;
}

ssize_t pwritev64(int fd, const iovec* parts, int count, off_t offset) {
  ssize_t n = real(realPwritev64, "pwritev64")(fd, parts, count, offset);
  written(fd, n, offset, parts, count);
  return n;
}

// An offset of -1 means the file position to this call, which fits the meaning written gives a
// negative offset.
ssize_t pwritev2(int fd, const iovec* parts, int count, off_t offset, int flags) {
  ssize_t n = real(realPwritev2, "pwritev2")(fd, parts, count, offset, flags);
  written(fd, n, offset, parts, count);
  return n;
}

int ftruncate(int fd, off_t length) {
  int result = real(realFtruncate, "ftruncate")(fd, length);
  // trackedInode is asked only after success; 0, for a failed call or a file outside the root,
  // leaves no record.
  if (ino_t inode = result == 0 ? trackedInode(fd) : 0) cut(inode, length);
  return result;
}

int ftruncate64(int fd, off_t length) {
  int result = real(realFtruncate64, "ftruncate64")(fd, length);
  if (ino_t inode = result == 0 ? trackedInode(fd) : 0) cut(inode, length);
  return result;
}

int truncate(const char* path, off_t length) {
  int result = real(realTruncate, "truncate")(path, length);
  char buffer[PATH_MAX];
  struct stat info;
  // The path is checked against the root as written, while stat follows links as truncate does, so
  // the inode is that of the file which was cut.
  if (result == 0 && belowAt(AT_FDCWD, path, buffer) && stat(path, &info) == 0)
    cut(info.st_ino, length);
  return result;
}

int fsync(int fd) {
  int result = real(realFsync, "fsync")(fd);
  // Only a sync that succeeded is logged, because a failed one gives no promise that the data is
  // on the disk.
  if (result == 0) synced(fd);
  return result;
}

int fdatasync(int fd) {
  int result = real(realFdatasync, "fdatasync")(fd);
  // Logged with the same record as fsync.
  if (result == 0) synced(fd);
  return result;
}

void sync() {
  real(realSync, "sync")();
  // Logged after the real call returns, so the record stands behind the writes this process made
  // before it.
  if (recording()) emit("Y", nullptr, 0);
}

int syncfs(int fd) {
  int result = real(realSyncfs, "syncfs")(fd);
  if (result == 0 && recording()) emit("Y", nullptr, 0);
  return result;
}

int rename(const char* from, const char* to) {
  char a[PATH_MAX], b[PATH_MAX];
  // Both paths are worked out before the real call. A target below the root gives R, with "-" as
  // the old name if the source was outside; a move out of the root gives U for the old name; a
  // rename wholly outside gives nothing.
  const char* relativeFrom = belowAt(AT_FDCWD, from, a);
  const char* relativeTo = belowAt(AT_FDCWD, to, b);
  int result = real(realRename, "rename")(from, to);
  if (result == 0 && relativeTo)
    named('R', relativeFrom, relativeTo);
  else if (result == 0 && relativeFrom)
    pathRecord('U', relativeFrom);
  return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  char a[PATH_MAX], b[PATH_MAX];
  // Each path is taken relative to its own directory descriptor; the records are chosen as in
  // rename.
  const char* relativeFrom = belowAt(fromDir, from, a);
  const char* relativeTo = belowAt(toDir, to, b);
  int result = real(realRenameAt, "renameat")(fromDir, from, toDir, to);
  if (result == 0 && relativeTo)
    named('R', relativeFrom, relativeTo);
  else if (result == 0 && relativeFrom)
    pathRecord('U', relativeFrom);
  return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  char a[PATH_MAX], b[PATH_MAX];
  const char* relativeFrom = belowAt(fromDir, from, a);
  const char* relativeTo = belowAt(toDir, to, b);
  int result = real(realRenameAt2, "renameat2")(fromDir, from, toDir, to, flags);
  if (result == 0 && relativeTo)
    named('R', relativeFrom, relativeTo);
  else if (result == 0 && relativeFrom)
    pathRecord('U', relativeFrom);
  return result;
}

int link(const char* from, const char* to) {
  char b[PATH_MAX];
  const char* relativeTo = belowAt(AT_FDCWD, to, b);
  int result = real(realLink, "link")(from, to);
  // The source is not needed: named reads the inode from the new name, and an L record has no old
  // one.
  if (result == 0 && relativeTo) named('L', nullptr, relativeTo);
  return result;
}

// Also the ways an unnamed file gets its name: by its descriptor
// (AT_EMPTY_PATH) or through /proc/self/fd/N: the new name's inode is
// looked at after the link, whichever way it came.
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  char b[PATH_MAX];
  const char* relativeTo = belowAt(toDir, to, b);
  int result = real(realLinkAt, "linkat")(fromDir, from, toDir, to, flags);
  if (result == 0 && relativeTo) named('L', nullptr, relativeTo);
  return result;
}

int unlink(const char* path) {
  char a[PATH_MAX];
  const char* relative = belowAt(AT_FDCWD, path, a);
  int result = real(realUnlink, "unlink")(path);
  if (result == 0 && relative) pathRecord('U', relative);
  return result;
}

int unlinkat(int dirFd, const char* path, int flags) {
  char a[PATH_MAX];
  const char* relative = belowAt(dirFd, path, a);
  int result = real(realUnlinkAt, "unlinkat")(dirFd, path, flags);
  // With AT_REMOVEDIR this call removes a directory as rmdir does, so it gets that call's record,
  // K.
  if (result == 0 && relative) pathRecord(flags & AT_REMOVEDIR ? 'K' : 'U', relative);
  return result;
}

int rmdir(const char* path) {
  char a[PATH_MAX];
  const char* relative = belowAt(AT_FDCWD, path, a);
  int result = real(realRmdir, "rmdir")(path);
  if (result == 0 && relative) pathRecord('K', relative);
  return result;
}

int mkdir(const char* path, mode_t mode) {
  char a[PATH_MAX];
  const char* relative = belowAt(AT_FDCWD, path, a);
  int result = real(realMkdir, "mkdir")(path, mode);
  // A mkdir that fails, for instance because the directory is already there, leaves no record.
  if (result == 0 && relative) pathRecord('M', relative);
  return result;
}

int mkdirat(int dirFd, const char* path, mode_t mode) {
  char a[PATH_MAX];
  const char* relative = belowAt(dirFd, path, a);
  int result = real(realMkdirAt, "mkdirat")(dirFd, path, mode);
  if (result == 0 && relative) pathRecord('M', relative);
  return result;
}

int close(int fd) {
  // The inode is fetched before forget wipes the state. Only descriptors known as tracked give an
  // X, so closing one that was just read from logs nothing.
  ino_t inode =
      recording() && fd >= 0 && fd < MAX_FDS && fdState[fd] == FD_TRACKED ? fdInode[fd] : 0;
  // Done before the real close: once that returns, another thread may be given the same number,
  // and a later forget would wipe the new file's state.
  forget(fd);
  int result = real(realClose, "close")(fd);
  if (inode) {
    char header[64];
    snprintf(header, sizeof header, "X %lu", static_cast<unsigned long>(inode));
    emit(header, nullptr, 0);
  }
  return result;
}

int dup2(int from, int to) {
  int result = real(realDup2, "dup2")(from, to);
  // The number now stands for the file behind from, so its old state is dropped and the next write
  // looks it up. When a shell redirects output this way, the file is found by that lookup.
  if (result >= 0) forget(result);
  return result;
}

int dup3(int from, int to, int flags) {
  int result = real(realDup3, "dup3")(from, to, flags);
  if (result >= 0) forget(result);
  return result;
}

}  // extern "C"
