#include "mailproc/format/search_path.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/drives.h"

namespace {

bool isRegularFile(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The DOS form of a host directory: the mapped drive whose root holds it
// (the deepest), then the rest with backslashes.
std::optional<std::string> dosDirectoryOf(const std::string& hostDirectory) {
  char resolved[PATH_MAX];
  if (!realpath(hostDirectory.c_str(), resolved)) return std::nullopt;
  char drive = 0;
  std::string rest;
  if (!locateOnDrives(resolved, drive, rest)) return std::nullopt;
  for (auto& c : rest)
    if (c == '/') c = '\\';
  if (rest.empty() || rest.back() != '\\') rest.push_back('\\');
  if (rest[0] != '\\') rest.insert(rest.begin(), '\\');
  return std::string(1, drive) + ":" + rest;
}

// The DOS path of fileName inside dosDirectory when such a file exists
// there under any spelling of its name.
std::optional<std::string> lookIn(const std::string& dosDirectory, std::string_view fileName) {
  std::string dosPath = dosDirectory + std::string(fileName);
  std::string hostPath;
  if (resolveDosPath(dosPath, PathUse::Existing, hostPath) != 0) return std::nullopt;
  if (!isRegularFile(hostPath)) return std::nullopt;
  return dosPath;
}

}  // namespace

std::optional<std::string> findOnPath(std::string_view fileName) {
  if (auto here = lookIn("", fileName)) return here;
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string directory = list.substr(start, end - start);
    start = end + 1;
    // An empty entry is the current directory, already searched.
    if (directory.empty()) continue;
    std::optional<std::string> dosDirectory = dosDirectoryOf(directory);
    if (!dosDirectory) continue;
    if (auto found = lookIn(*dosDirectory, fileName)) return found;
  }
  return std::nullopt;
}
