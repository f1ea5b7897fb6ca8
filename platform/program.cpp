#include "platform/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_replace.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/screen_terminal.h"
#include "platform/screen_transcript.h"
#include "platform/terminal_restore.h"
#include "platform/terminal_size.h"
#include "platform/test_hooks.h"

namespace {
void writeScreenDump(const std::string& path) {
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const uint8_t* memory = textVideoMemory();
  if (::write(fd, memory, TEXT_VIDEO_BYTES) != TEXT_VIDEO_BYTES) {
    // A dump that cannot be written is only a missing test aid.
  }
  ::close(fd);
}
}  // namespace

int runProgramWith(const HostSetup& setup, const std::vector<std::string>& args, ProgramBody body) {
  configureHost(setup);
  resetDiskFullCounter();
  resetScreen();
  resetKeyboard();
  selectScreenRenderer(setup.outputIsTerminal ? terminalRenderer() : transcriptRenderer());
  auto finish = [] {
    // A finished file is whole: it goes in place however the run ends.
    ignoreFailure(dosCommitFinished());
    abandonPendingReplacements();
    finishScreen();
    writeScreenDump(hostSetup().screenDumpPath);
    restoreKeyboard();
  };
  int code = 0;
  try {
    code = body(args);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (...) {
    // A fault that no code path expects still ends as every exit does
    // (the last row, the dump, the terminal back in order) before it is
    // reported as the crash it is.
    finish();
    throw;
  }
  finish();
  return code;
}

int runProgram(int argc, char** argv, ProgramBody body) {
  if (argc > 0 && argv[0]) {
    std::string name = argv[0];
    size_t slash = name.rfind('/');
    setProgramName(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  HostSetup setup = hostSetupFromEnvironment();
  // Off a terminal as well: a signal that ends the program first writes the
  // transcript lines still in standard output's buffer.
  installTerminalRestore(setup.outputIsTerminal);
  if (setup.outputIsTerminal) setBeforeFullScreen(waitForFullSizeTerminal);
  int code = runProgramWith(setup, args, body);
  std::fflush(nullptr);
  return code;
}
