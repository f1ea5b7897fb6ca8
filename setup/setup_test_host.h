// In-process test bench for SETUP's units: drives C: and D: mapped to
// scratch directories, the working directory (the start directory) in
// C:\BBS (spelt "bbs" on the host, so that every lookup is case-blind), the
// transcript captured and the keys scripted.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "testsupport/scratch.h"

class SetupTestHost {
 public:
  explicit SetupTestHost(const std::string& startDirectory = "bbs") {
    cRoot = scratch.file("c");
    dRoot = scratch.file("d");
    start = startDirectory.empty() ? cRoot : cRoot + "/" + startDirectory;
    makeDirectories(start);
    makeDirectories(dRoot);
    setup.drives = {{'C', cRoot}, {'D', dRoot}};
    setup.testHooks.transcriptCapture = &transcript;
    workingDirectory.emplace(start);
    configureHost(setup);
    resetScreen();
  }
  // The host settings point at this bench's transcript; the next test must
  // not write through them.
  ~SetupTestHost() { configureHost(HostSetup{}); }
  SetupTestHost(const SetupTestHost&) = delete;
  SetupTestHost& operator=(const SetupTestHost&) = delete;

  // Runs body as a program would run: keys from the script, the transcript
  // captured, ProgramExit turned into the exit code (255 when the keys run
  // out). The screen is left as the body left it.
  int run(const std::function<void()>& body, const std::string& keys = {}) {
    setup.testHooks.keyScript = keys;
    transcript.clear();
    pendingBody() = &body;
    return runProgramWith(setup, {}, [](const std::vector<std::string>&) {
      (*pendingBody())();
      return 0;
    });
  }

  // Host path of a file relative to the start directory.
  std::string startFile(const std::string& relative) const { return start + "/" + relative; }

  ScratchDir scratch;
  std::string cRoot;
  std::string dRoot;
  std::string start;
  HostSetup setup;
  std::string transcript;

 private:
  static const std::function<void()>*& pendingBody() {
    static const std::function<void()>* body = nullptr;
    return body;
  }

  std::optional<WorkingDirectory> workingDirectory;
};

// The cell of the text video memory at screen column and row (1-based).
inline uint8_t screenChar(int column, int row) {
  return textVideoMemory()[((row - 1) * SCREEN_COLUMNS + column - 1) * 2];
}
inline uint8_t screenAttribute(int column, int row) {
  return textVideoMemory()[((row - 1) * SCREEN_COLUMNS + column - 1) * 2 + 1];
}
// The characters of a row from column to column + count - 1.
inline std::string screenText(int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(screenChar(column + i, row));
  return text;
}
