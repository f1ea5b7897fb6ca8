#include "platform/host.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/ascii.h"

namespace {
HostSetup current;

// Drive roots are compared with the working directory as the kernel spells
// it, so a root given through a symbolic link must be resolved too.
std::string canonicalDirectory(const std::string& path) {
  char resolved[PATH_MAX];
  std::string result = realpath(path.c_str(), resolved) ? resolved : path;
  while (!result.empty() && result.back() == '/') result.pop_back();
  return result;
}
bool isDriveEntry(const std::string& entry) {
  return entry.size() >= 3 && std::isalpha(static_cast<unsigned char>(entry[0])) &&
         entry[1] == '=' && entry[2] == '/';
}

// A mistyped entry must not pass unnoticed: without it a drive may fall back
// to the host root, and the files land somewhere else than meant.
void reportIgnoredDriveEntries(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    if (!entry.empty() && !isDriveEntry(entry)) {
      std::fprintf(stderr,
                   "TALVENOR_DRIVES: \"%s\" is not of the form X=/absolute/directory; "
                   "it is ignored\n",
                   entry.c_str());
    }
    start = end + 1;
  }
}

// One value, "lower" in any case; an empty one is as good as unset. Anything
// else (yes, 1, lowercase) is refused aloud: upper-case names lose mail with
// the Linux FidoNet tools, and a setting that seems to work but does not
// would hide that until mail goes missing.
bool lowerCaseNamesSetting(const std::string& value) {
  if (value.empty()) return false;
  std::string folded = value;
  for (auto& c : folded) c = asciiLower(c);
  if (folded == "lower") return true;
  std::fprintf(stderr,
               "TALVENOR_NAMES=\"%s\" is not understood (the one value is \"lower\"); "
               "new files keep the names as the programs spell them\n",
               value.c_str());
  return false;
}
}  // namespace

std::vector<DriveMapping> parseDriveMap(const std::string& text) {
  std::vector<DriveMapping> drives;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    if (isDriveEntry(entry)) {
      char letter = asciiUpper(entry[0]);
      DriveMapping mapping{letter, canonicalDirectory(entry.substr(2))};
      bool replaced = false;
      for (auto& existing : drives) {
        if (existing.letter == letter) {
          existing = mapping;
          replaced = true;
        }
      }
      if (!replaced) drives.push_back(mapping);
    }
    start = end + 1;
  }
  return drives;
}

HostSetup hostSetupFromEnvironment() {
  HostSetup setup;
  if (const char* drives = getenv("TALVENOR_DRIVES")) {
    setup.drives = parseDriveMap(drives);
    reportIgnoredDriveEntries(drives);
  }
  if (const char* names = getenv("TALVENOR_NAMES")) {
    setup.lowerCaseNames = lowerCaseNamesSetting(names);
  }
  if (const char* clock = getenv("TALVENOR_CLOCK")) {
    setup.fixedClock = parseClockSetting(clock);
    if (!setup.fixedClock) {
      std::fprintf(stderr,
                   "TALVENOR_CLOCK=\"%s\" is not of the form YYYY-MM-DD hh:mm:ss[.cc]; "
                   "the host clock is used\n",
                   clock);
    }
  }
  if (const char* dump = getenv("TALVENOR_SCREEN_DUMP")) setup.screenDumpPath = dump;
  setup.outputIsTerminal = isatty(1);
  setup.inputIsTerminal = isatty(0);
  return setup;
}

void configureHost(const HostSetup& setup) {
  current = setup;
  for (auto& drive : current.drives) drive.hostRoot = canonicalDirectory(drive.hostRoot);
}

const HostSetup& hostSetup() {
  return current;
}
