// Scratch directories and file bytes for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string file(std::string_view relative) const;

 private:
  std::string path_;
};

void writeFileBytes(const std::string& hostPath, const Bytes& bytes);
void writeFileText(const std::string& hostPath, std::string_view text);
Bytes readFileBytes(const std::string& hostPath);
// The names in a host directory.
std::set<std::string> entryNames(const std::string& hostDirectory);
// "12 bytes", or "missing" for a file that is not there.
std::string sizeText(const std::optional<Bytes>& bytes);
std::string readFileText(const std::string& hostPath);
bool fileExists(const std::string& hostPath);
void makeDirectories(const std::string& hostPath);

inline Bytes bytesOf(std::string_view text) {
  return Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
inline std::string textOf(const Bytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Changes the working directory for its lifetime (in-process tests of code
// that works in the current directory).
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& hostPath);
  ~WorkingDirectory();

 private:
  std::string previous_;
};
