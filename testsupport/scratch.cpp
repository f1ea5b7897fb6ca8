/*
 * Gives tests a private place on the host's disk and plain ways to fill and inspect it. The two
 * classes tie state to a scope: one owns a directory, the other borrows the process's working
 * directory and gives it back. The text functions go through the byte functions, so both kinds
 * write and read files in binary, without changing line ends.
 */
#include "testsupport/scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "talvenor-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Read-only files and directories made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // This comes before the increment that descends into the entry, so a directory without read
    // permission is opened up in time.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string ScratchDir::file(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void writeFileBytes(const std::string& hostPath, const Bytes& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + hostPath);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void writeFileText(const std::string& hostPath, std::string_view text) {
  writeFileBytes(hostPath, bytesOf(text));
}

Bytes readFileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + hostPath);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytesOf(text);
}

std::string readFileText(const std::string& hostPath) {
  return textOf(readFileBytes(hostPath));
}

bool fileExists(const std::string& hostPath) {
  std::error_code ignored;
  // With an error code, a failed lookup counts as false instead of throwing.
  return fs::exists(hostPath, ignored);
}

void makeDirectories(const std::string& hostPath) {
  fs::create_directories(hostPath);
}

WorkingDirectory::WorkingDirectory(const std::string& hostPath)
    : previous_(fs::current_path().string()) {
  // If this throws, the destructor does not run, and the working directory is still the old one.
  fs::current_path(hostPath);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::set<std::string> entryNames(const std::string& hostDirectory) {
  std::set<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(hostDirectory))
    all.insert(entry.path().filename().string());
  return all;
}

std::string sizeText(const std::optional<Bytes>& bytes) {
  // The test is for presence, not size: an empty file gives "0 bytes".
  return bytes ? std::to_string(bytes->size()) + " bytes" : "missing";
}
