/*
 * Resolves the link to the running executable and tests each relative path against its directory
 * in turn.
 */
#include "platform/own_executable.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string directoryBesideOwnExecutable(std::initializer_list<std::string_view> relatives) {
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // The fallback at the end dereferences the first entry, so an empty list must return here.
  if (error || relatives.size() == 0) return {};
  fs::path directory = executable.parent_path();
  for (std::string_view relative : relatives) {
    fs::path candidate = (directory / relative).lexically_normal();
    if (fs::is_directory(candidate, error)) return candidate.string();
  }
  return (directory / *relatives.begin()).lexically_normal().string();
}
