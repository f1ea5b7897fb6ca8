// The I/O floor of a program that reads its input files: reads each named
// file, and each file below a named directory, once, in blocks of 64 KiB.
//
//   read_floor PATH...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> buffer(64 * 1024);

long long readOnce(const fs::path& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  long long total = 0;
  for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) total += got;
  close(fd);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  long long total = 0;
  for (int k = 1; k < argc; ++k) {
    if (fs::is_directory(argv[k])) {
      for (const auto& entry : fs::recursive_directory_iterator(argv[k]))
        if (entry.is_regular_file()) total += readOnce(entry.path());
    } else {
      total += readOnce(argv[k]);
    }
  }
  std::printf("%lld bytes read\n", total);
  return 0;
}
