// The I/O floor of a toss: what any program that moves a directory of
// stored messages into one base must do at least. Lists the directory once,
// reads each *.msg with one read, and appends every message to one buffered
// output stream.
//
//   toss_floor DIR OUTPUT
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: toss_floor DIR OUTPUT\n");
    return 2;
  }
  DIR* dir = opendir(argv[1]);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!dir || !out) {
    std::perror(argv[1]);
    return 1;
  }
  int dirFd = dirfd(dir);
  std::vector<char> buffer(64 * 1024);
  long messages = 0;
  while (dirent* entry = readdir(dir)) {
    size_t length = std::strlen(entry->d_name);
    if (length < 5 || std::strcmp(entry->d_name + length - 4, ".msg") != 0) continue;
    int fd = openat(dirFd, entry->d_name, O_RDONLY);
    if (fd < 0) continue;
    ssize_t got = read(fd, buffer.data(), buffer.size());
    close(fd);
    if (got > 0) std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out);
    ++messages;
  }
  closedir(dir);
  if (std::fclose(out) != 0) return 1;
  std::printf("%ld messages\n", messages);
  return 0;
}
