#include "cli/program_info.h"

#include <cstdio>
#include <cstring>

#include "cli/version.h"

std::string_view utilitiesVersion() {
  return TALVENOR_VERSION;
}

std::string_view starterPackageDirectory() {
  return TALVENOR_PACKAGE_DIRECTORY;
}

namespace {

std::string baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

bool answerInfoOption(int argc, char** argv, std::string_view help) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--help") == 0) {
      std::fwrite(help.data(), 1, help.size(), stdout);
      std::fflush(stdout);
      return true;
    }
    if (std::strcmp(argv[k], "--version") == 0) {
      std::printf("%s (Talvenor utilities) %s\n", baseName(argv[0]).c_str(), TALVENOR_VERSION);
      std::fflush(stdout);
      return true;
    }
  }
  return false;
}
