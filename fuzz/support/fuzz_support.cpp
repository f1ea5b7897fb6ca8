#include "fuzz/support/fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/host.h"

namespace fs = std::filesystem;

namespace {

// Configured commands would start a shell; the fuzzed DOVRECAL.CFG may
// name anything, so the command interpreter is one that does nothing. The
// search path holds nothing, so only the working directory is searched,
// and the time zone is fixed for reproducible MSGID serials.
struct FuzzEnvironment {
  FuzzEnvironment() {
    setenv("COMSPEC", "/bin/true", 1);
    setenv("PATH", "/nonexistent", 1);
    setenv("TZ", "EST5EDT", 1);
    unsetenv("TALVENOR_DRIVES");
    unsetenv("TALVENOR_NAMES");
  }
} fuzzEnvironment;

// Thousands of scratch trees a second: in memory where the machine has a
// tmpfs for it (TALVENOR_FUZZ_DIR chooses another place).
std::string fenceBase() {
  if (const char* chosen = std::getenv("TALVENOR_FUZZ_DIR"); chosen && *chosen) return chosen;
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

std::set<int> openDescriptors() {
  std::set<int> descriptors;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return descriptors;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd != dirfd(dir)) descriptors.insert(fd);
  }
  closedir(dir);
  return descriptors;
}

// A program that ends normally has closed every file it opened. One that
// stops on an error leaves its files to DOS, which closes them at exit;
// in-process that is done here, or the runs would pile them up.
void closeFilesLeftOpen(const std::set<int>& before, int exitCode) {
  for (int fd : openDescriptors()) {
    if (before.count(fd)) continue;
    std::string name = "fd " + std::to_string(fd);
    char target[512];
    ssize_t n =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n > 0) name = std::string(target, static_cast<size_t>(n));
    if (exitCode == 0) fuzzFailure("a run that ended with 0 left a file open: " + name);
    close(fd);
  }
}

}  // namespace

std::vector<std::optional<Bytes>> splitParts(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::optional<Bytes>> parts(count);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < count; ++i) {
    size_t cut = i + 1 == count ? std::string_view::npos : rest.find(PART_SEPARATOR);
    std::string_view part = rest.substr(0, cut);
    parts[i] = Bytes(reinterpret_cast<const uint8_t*>(part.data()), part.size());
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + PART_SEPARATOR.size());
  }
  return parts;
}

void fuzzFailure(const std::string& what) {
  std::fprintf(stderr, "\nFUZZ INVARIANT BROKEN: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

FileTree snapshotTree(const std::string& hostDirectory) {
  FileTree tree;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(hostDirectory, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string relative = fs::relative(it->path(), hostDirectory, error).string();
    FILE* f = std::fopen(it->path().c_str(), "rb");
    if (!f) continue;
    Bytes bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    tree[relative] = std::move(bytes);
  }
  return tree;
}

void checkFilesKept(const FileTree& before, const FileTree& after,
                    const std::function<bool(const std::string&)>& exempt) {
  for (const auto& [name, bytes] : before) {
    if (exempt && exempt(name)) continue;
    auto it = after.find(name);
    fuzzCheck(it != after.end(), "a file that was there is gone: " + name);
    fuzzCheck(it->second == bytes, "a file that must stay as it was has changed: " + name);
  }
}

void checkExitCode(int code, std::initializer_list<int> documented, const char* program) {
  for (int allowed : documented) {
    if (code == allowed) return;
  }
  fuzzFailure(std::string(program) + " ended with the undocumented exit code " +
              std::to_string(code));
}

FuzzDrive::FuzzDrive() {
  std::string pattern = fenceBase() + "/talvenor-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) fuzzFailure("no scratch directory can be made");
  fence_ = pattern;
  drive_ = fence_ + "/c";
  fs::create_directory(drive_);
}

FuzzDrive::~FuzzDrive() {
  // Replaying one input: TALVENOR_FUZZ_KEEP leaves the drive for a look
  // and shows the program's console.
  if (std::getenv("TALVENOR_FUZZ_KEEP")) {
    std::fprintf(stderr, "%s\n-- drive kept: %s\n", transcript_.c_str(), drive_.c_str());
    return;
  }
  std::error_code error;
  // Read-only files and directories must not keep the tree alive.
  for (auto it = fs::recursive_directory_iterator(fence_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(fence_, error);
}

std::string FuzzDrive::file(std::string_view relative) const {
  return drive_ + "/" + std::string(relative);
}

void FuzzDrive::write(std::string_view relative, const Bytes& bytes) const {
  fs::path path = file(relative);
  fs::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) fuzzFailure("cannot write the site file " + path.string());
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

Bytes FuzzDrive::read(std::string_view relative) const {
  FileTree one;
  Bytes bytes;
  FILE* f = std::fopen(file(relative).c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

int FuzzDrive::run(std::string_view home, const std::vector<std::string>& args, ProgramBody body,
                   std::optional<std::string> keys) {
  std::string previous = fs::current_path().string();
  fs::create_directories(file(home));
  if (chdir(file(home).c_str()) != 0) fuzzFailure("cannot enter " + file(home));
  HostSetup setup;
  setup.drives = {DriveMapping{'C', drive_}};
  setup.fixedClock = DosDateTime{1996, 2, 5, 1, 13, 45, 30, 50};
  transcript_.clear();
  setup.testHooks.transcriptCapture = &transcript_;
  setup.testHooks.keyScript = keys ? std::move(keys) : std::optional<std::string>(std::string());
  std::set<int> descriptors = openDescriptors();
  int code = runProgramWith(setup, args, body);
  configureHost(HostSetup{});
  closeFilesLeftOpen(descriptors, code);
  if (chdir(previous.c_str()) != 0) fuzzFailure("cannot go back to " + previous);

  for (const auto& entry : fs::directory_iterator(fence_)) {
    fuzzCheck(entry.path().filename() == "c",
              "written outside the drive: " + entry.path().string());
  }
  return code;
}
