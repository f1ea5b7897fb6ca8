// A program run in-process on a disk that fills up: the writes to the
// files whose host path holds pathPart (every file when empty) fail with a
// full disk once room bytes of them are written. This is the one place the
// tests of the whole-file writers and of DOVRECAL set the host's
// disk-full hook.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/program.h"

struct FullDiskRun {
  std::string driveC;     // host directory of drive C:
  std::string directory;  // working directory, on drive C:
  std::vector<std::string> args;
  std::string keys;   // scripted keys (none: input ends at once)
  int64_t room = -1;  // negative: the disk never fills
  std::string pathPart;
};

struct FullDiskResult {
  int exitCode = -1;
  std::string transcript;
  std::string err;  // what the run wrote to standard error
};

FullDiskResult runOnFullDisk(ProgramBody body, const FullDiskRun& run);
