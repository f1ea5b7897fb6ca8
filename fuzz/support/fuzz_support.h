// What the fuzz targets share: a scratch drive that is the only drive the
// program sees, an input cut into the files a program reads, snapshots of
// a file tree, and checks that stop the fuzzer with a finding.
//
// An input for several files is their bytes joined by PART_SEPARATOR; a
// part that is not there (fewer separators) leaves that file as the
// target's site has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/bytes.h"
#include "platform/program.h"

constexpr std::string_view PART_SEPARATOR = "#@@#";

std::vector<std::optional<Bytes>> splitParts(const uint8_t* data, size_t size, size_t count);

// Reports the broken invariant and aborts, which libFuzzer records as a
// finding with the input that caused it.
[[noreturn]] void fuzzFailure(const std::string& what);
inline void fuzzCheck(bool ok, const std::string& what) {
  if (!ok) fuzzFailure(what);
}

// Relative path -> content of every regular file below a host directory.
using FileTree = std::map<std::string, Bytes>;
FileTree snapshotTree(const std::string& hostDirectory);

// Every file of before is still there with the same bytes, except those
// for which exempt says true.
void checkFilesKept(const FileTree& before, const FileTree& after,
                    const std::function<bool(const std::string&)>& exempt = {});

void checkExitCode(int code, std::initializer_list<int> documented, const char* program);

// A fresh fence directory holding the drive directory "c", mapped as C:
// and as the only drive; removed with everything in it at the end.
class FuzzDrive {
 public:
  FuzzDrive();
  ~FuzzDrive();
  FuzzDrive(const FuzzDrive&) = delete;
  FuzzDrive& operator=(const FuzzDrive&) = delete;

  // Host path of a file of the drive ("BBS/DATA/BOARDS.DAT").
  std::string file(std::string_view relative) const;
  const std::string& root() const { return drive_; }

  void write(std::string_view relative, const Bytes& bytes) const;
  Bytes read(std::string_view relative) const;  // empty when missing

  // Runs a program body in-process in the directory home of the drive,
  // with the fixed clock, the transcript captured and, when given, the
  // keys; checks afterwards that nothing appeared beside the drive.
  int run(std::string_view home, const std::vector<std::string>& args, ProgramBody body,
          std::optional<std::string> keys = std::nullopt);

 private:
  std::string fence_;
  std::string drive_;
  std::string transcript_;
};
