/*
 * Answers the two information options shared by the programs and finds the starter package
 * relative to the running executable. The first matching argument decides; without one nothing is
 * printed and the caller goes on to its own command line.
 */
#include "cli/program_info.h"

#include <cstdio>
#include <cstring>

#include "cli/version.h"
#include "platform/host_file.h"
#include "platform/own_executable.h"

std::string_view utilitiesVersion() {
  return TALVENOR_VERSION;
}

std::string starterPackageDirectory() {
  // Installed: PREFIX/bin beside PREFIX/share/talvenor/package. In a build
  // tree: build/bin beside build/package.
  return directoryBesideOwnExecutable({"../share/talvenor/package", "../package"});
}

std::string helpUnderName(std::string_view help, std::string_view name) {
  std::string text;
  for (size_t at = 0;;) {
    size_t mark = help.find(PROGRAM_NAME_MARK, at);
    // Without a further mark, substr cuts the huge count down to the rest of the text. Inserted
    // names are not searched again, so the loop ends.
    text += help.substr(at, mark - at);
    if (mark == std::string_view::npos) return text;
    text += name;
    at = mark + PROGRAM_NAME_MARK.size();
  }
}

bool answerInfoOption(int argc, char** argv, std::string_view help) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--help") == 0) {
      std::string text = helpUnderName(help, lastPathComponent(argv[0]));
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      return true;
    }
    if (std::strcmp(argv[k], "--version") == 0) {
      std::printf("%s (Talvenor utilities) %s\n", lastPathComponent(argv[0]).c_str(),
                  TALVENOR_VERSION);
      std::fflush(stdout);
      return true;
    }
  }
  return false;
}
