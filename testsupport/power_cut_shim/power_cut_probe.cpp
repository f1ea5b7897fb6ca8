// A program with known file operations, for the recorder's own tests: run
// in a directory, it makes D/, writes D/A.DAT by write, pwrite and writev,
// syncs it, names two unnamed files (by descriptor and through
// /proc/self/fd), syncs D, renames, cuts and deletes, then has a shell
// command (a peer) move the file it cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::perror(what);
    std::exit(1);
  }
}

// An unnamed file in D holding text, named name.
void unnamed(const char* text, const char* name, bool throughProc) {
  int fd = open("D", O_TMPFILE | O_RDWR, 0666);
  check(fd >= 0, "O_TMPFILE");
  check(write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text)), "write");
  // An older kernel refuses AT_EMPTY_PATH to a process without
  // CAP_DAC_READ_SEARCH (ENOENT); the way through /proc is then taken.
  if (throughProc || linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) != 0) {
    check(throughProc || errno == ENOENT, "linkat AT_EMPTY_PATH");
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    check(linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0, "linkat /proc");
  }
  check(close(fd) == 0, "close");
}

}  // namespace

int main() {
  check(mkdir("D", 0777) == 0, "mkdir");
  int top = open(".", O_RDONLY | O_DIRECTORY);
  check(top >= 0 && fsync(top) == 0, "fsync .");
  close(top);
  int fd = open("D/A.DAT", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  check(fd >= 0, "open");
  check(write(fd, "hello", 5) == 5, "write");
  check(pwrite(fd, "HE", 2, 0) == 2, "pwrite");
  char world[] = " world", bang[] = "!";
  iovec parts[2] = {{world, 6}, {bang, 1}};
  check(writev(fd, parts, 2) == 7, "writev");
  check(fsync(fd) == 0, "fsync");
  check(close(fd) == 0, "close");
  unnamed("by descriptor", "D/B.DAT", false);
  unnamed("through proc", "D/C.DAT", true);
  int directory = open("D", O_RDONLY | O_DIRECTORY);
  check(directory >= 0 && fsync(directory) == 0, "fsync D");
  close(directory);
  check(rename("D/A.DAT", "D/E.DAT") == 0, "rename");
  fd = open("D/B.DAT", O_RDWR);
  check(fd >= 0 && ftruncate(fd, 2) == 0, "ftruncate");
  close(fd);
  check(unlink("D/C.DAT") == 0, "unlink");
  check(std::system("mv D/B.DAT D/F.DAT") == 0, "mv");
  return 0;
}
