// The I/O floor of a toss: what any program that moves a directory of
// stored messages into one base, and keeps them through a power cut once
// its mark says they are stored, must do at least. Lists the directory
// once, reads each *.msg with one read, and appends every message to one
// buffered output stream, starting its write-back every 8 MiB; then puts
// the output on the disk (fsync) with
// its name (the output is new: a sync of its directory), and only then
// stores a 2-byte mark beside it (OUTPUT.mrk) and syncs that.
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
    // What is written goes on its way to the disk every 8 MiB, as dovrecal
    // starts each batch's.
    if (messages % 3800 == 0) {
      std::fflush(out);
      sync_file_range(fileno(out), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
  }
  closedir(dir);
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0 || std::fclose(out) != 0) return 1;
  std::string output = argv[2];
  size_t slash = output.rfind('/');
  std::string directory = slash == std::string::npos ? "." : output.substr(0, slash);
  int outDir = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (outDir < 0 || fsync(outDir) != 0) return 1;
  close(outDir);
  int mark = open((output + ".mrk").c_str(), O_WRONLY | O_CREAT, 0644);
  unsigned char value[2] = {static_cast<unsigned char>(messages), 0};
  if (mark < 0 || pwrite(mark, value, 2, 0) != 2 || fsync(mark) != 0) return 1;
  close(mark);
  std::printf("%ld messages\n", messages);
  return 0;
}
