// The I/O floor of a program that reads its input files and replaces a
// set of output files, each either old or new whole at every instant:
// reads each input as read_floor does, then writes one file of the same
// size for every file of SAMPLE_DIR into OUT_DIR in 64 KiB blocks, under a
// temporary name, starts each on its way to the disk, syncs each, renames
// each into place and syncs OUT_DIR once.
//
//   write_floor OUT_DIR SAMPLE_DIR INPUT...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> buffer(64 * 1024, 'x');

long long readBackOnce(const fs::path& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  long long total = 0;
  for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) total += got;
  close(fd);
  return total;
}

struct Output {
  std::string temporary;
  std::string name;
  int fd;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: write_floor OUT_DIR SAMPLE_DIR INPUT...\n");
    return 2;
  }
  std::string out = argv[1];
  long long total = 0;
  for (int k = 3; k < argc; ++k) {
    if (fs::is_directory(argv[k])) {
      for (const auto& entry : fs::recursive_directory_iterator(argv[k]))
        if (entry.is_regular_file()) total += readBackOnce(entry.path());
    } else {
      total += readBackOnce(argv[k]);
    }
  }
  std::vector<Output> outputs;
  long long written = 0;
  for (const auto& entry : fs::directory_iterator(argv[2])) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    Output output{out + "/." + name + ".~", out + "/" + name, -1};
    output.fd = open(output.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output.fd < 0) return 1;
    for (auto left = static_cast<long long>(entry.file_size()); left > 0;) {
      ssize_t n = write(output.fd, buffer.data(),
                        static_cast<size_t>(std::min<long long>(left, buffer.size())));
      if (n <= 0) return 1;
      left -= n;
      written += n;
    }
    sync_file_range(output.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    outputs.push_back(output);
  }
  for (const Output& output : outputs) {
    if (fsync(output.fd) != 0 || close(output.fd) != 0) return 1;
    if (rename(output.temporary.c_str(), output.name.c_str()) != 0) return 1;
  }
  int directory = open(out.c_str(), O_RDONLY | O_DIRECTORY);
  if (directory < 0 || fsync(directory) != 0) return 1;
  close(directory);
  std::printf("%lld bytes read, %lld written\n", total, written);
  return 0;
}
