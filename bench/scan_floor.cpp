// The I/O floor of a scan: what any program that exports every message of
// one base as a stored message, and marks one sent only once its file is
// sure to survive a power cut, must do at least. Reads the index and the
// base each with one read, then makes one file per message without a name
// (O_TMPFILE), writes it (a 190-byte header and the message's bytes) with
// one write and links it under its name, so that no reader meets half a
// message, giving the disk what is written every 1,000 files (a syncfs in
// the background, as dovrecal does); then puts them all on the disk in one
// round (syncfs), and only then writes the index with every message marked
// sent (INDEX.floor, in place) and syncs it.
//
//   scan_floor BASE INDEX DIR
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

namespace {

std::vector<char> readWhole(const char* path) {
  std::vector<char> bytes;
  int fd = open(path, O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return bytes;
  bytes.resize(static_cast<size_t>(info.st_size));
  if (read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  close(fd);
  return bytes;
}

// The header offset of a 26-byte index record.
uint32_t headerOffset(const std::vector<char>& index, size_t record) {
  const auto* p = reinterpret_cast<const unsigned char*>(index.data() + record * 26 + 2);
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: scan_floor BASE INDEX DIR\n");
    return 2;
  }
  std::vector<char> base = readWhole(argv[1]);
  std::vector<char> index = readWhole(argv[2]);
  size_t count = index.size() / 26;
  std::string file;
  int directory = open(argv[3], O_RDONLY | O_DIRECTORY);
  if (directory < 0) return 1;
  std::future<int> ahead;
  for (size_t k = 0; k < count; ++k) {
    if (k % 1000 == 999) {
      if (ahead.valid()) ahead.get();
      ahead = std::async(std::launch::async, [directory] { return syncfs(directory); });
    }
    size_t start = headerOffset(index, k) + 333;
    size_t end = k + 1 < count ? headerOffset(index, k + 1) : base.size();
    if (start > end || end > base.size()) continue;
    file.assign(190, '\0');
    file.append(base.data() + start, end - start);
    std::string name = std::string(argv[3]) + "/" + std::to_string(k + 2) + ".msg";
    int fd = open(argv[3], O_TMPFILE | O_RDWR, 0644);
    if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size()) ||
        linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0) {
      std::perror(name.c_str());
      return 1;
    }
    close(fd);
  }
  if (ahead.valid()) ahead.get();
  if (syncfs(directory) != 0) return 1;
  close(directory);
  for (size_t k = 0; k < count; ++k) index[k * 26 + 21] = static_cast<char>(0x81);
  std::string sent = std::string(argv[2]) + ".floor";
  int out = open(sent.c_str(), O_WRONLY | O_CREAT, 0644);
  if (out < 0 || pwrite(out, index.data(), index.size(), 0) != static_cast<ssize_t>(index.size()) ||
      fsync(out) != 0)
    return 1;
  close(out);
  std::printf("%zu messages\n", count);
  return 0;
}
