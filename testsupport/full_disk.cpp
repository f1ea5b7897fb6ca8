/*
 * Runs a program body inside the test process with a fixed clock, scripted keys and a limit on the
 * bytes written, and collects its exit code, transcript and error output. The host setup and
 * standard error belong to the whole process, so both are changed around the run and put back or
 * reset afterwards.
 */
#include "testsupport/full_disk.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/host.h"
#include "testsupport/scratch.h"

namespace {

// Standard error goes to a temporary file for the run, so a test can ask
// for the one line that names the operation and the host path.
class CapturedStandardError {
 public:
  CapturedStandardError() : file_(std::tmpfile()), saved_(dup(2)) {
    if (!file_ || saved_ < 0) throw std::runtime_error("cannot capture standard error");
    // Text already buffered must go to the old standard error before descriptor 2 is switched.
    std::fflush(stderr);
    dup2(fileno(file_), 2);
  }
  ~CapturedStandardError() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::fclose(file_);
  }
  std::string text() {
    std::fflush(stderr);
    std::string out;
    std::rewind(file_);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
    return out;
  }

 private:
  std::FILE* file_;
  int saved_;
};

}  // namespace

FullDiskResult runOnFullDisk(ProgramBody body, const FullDiskRun& run) {
  HostSetup setup;
  setup.drives = {{'C', run.driveC}};
  setup.fixedClock = parseClockSetting("1996-02-05 13:45:30.50");
  FullDiskResult result;
  setup.testHooks.transcriptCapture = &result.transcript;
  setup.testHooks.keyScript = run.keys;
  setup.testHooks.diskFullAfterBytes = run.room;
  setup.testHooks.diskFullPathPart = run.pathPart;
  WorkingDirectory cwd(run.directory);
  {
    CapturedStandardError err;
    result.exitCode = runProgramWith(setup, run.args, body);
    // Read inside the block, because leaving it closes the temporary file.
    result.err = err.text();
  }
  // The setup used for the run points into the local result, so a default one replaces it before
  // returning.
  configureHost(HostSetup{});
  return result;
}
