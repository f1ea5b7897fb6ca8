/*
 * Starts a program as the child on a new pseudo-terminal and plays the user from the parent. A
 * loop alternates between matching steps against the output so far, reading new output and writing
 * queued keys, until the terminal hangs up. Steps only queue keys in toType; the poll part of the
 * loop writes them when the terminal can take them. The terminal's settings are read last, before
 * the master is closed and the child reaped for its exit code.
 */
#include "testsupport/run_on_terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

TerminalResult runOnTerminal(const BinaryRun& run, int columns, int rows,
                             const std::vector<TerminalStep>& steps) {
  std::string path = binaryPath(run.program);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // 126 tells of a directory that could not be entered and 127, below, of a failed execv. _exit
    // keeps the forked copy of the test from running its own exit handlers.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    setenv("TALVENOR_CLOCK", "1996-02-05 13:45:30.50", 1);
    setenv("TERM", "xterm", 1);
    for (const char* name :
         {"TALVENOR_DRIVES", "TALVENOR_NAMES", "TALVENOR_SCREEN_DUMP", "COMSPEC", "COLORTERM"})
      unsetenv(name);
    // The test's settings come last, so they can replace the fixed clock and TERM or put back a
    // name just unset.
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    // A pending alarm survives execv, so SIGALRM reaches the program itself; a hang then ends as
    // exit code 128 + 14 = 142 on Linux.
    alarm(run.timeoutSeconds > 0 ? run.timeoutSeconds : 20);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  TerminalResult result;
  std::string toType = run.stdinText;
  size_t typed = 0;
  size_t nextStep = 0;
  size_t searchFrom = 0;
  char buffer[65536];
  for (;;) {
    while (nextStep < steps.size()) {
      const TerminalStep& step = steps[nextStep];
      size_t found = result.screenBytes.find(step.awaitOutput, searchFrom);
      if (found == std::string::npos) break;
      // The search goes on behind the match, so two steps awaiting the same text need it printed
      // twice. An empty awaitOutput matches at once.
      searchFrom = found + step.awaitOutput.size();
      result.stepAt.push_back(result.screenBytes.size());
      toType += step.type;
      if (step.resizeColumns > 0 && step.resizeRows > 0) {
        winsize resized{};
        resized.ws_col = static_cast<unsigned short>(step.resizeColumns);
        resized.ws_row = static_cast<unsigned short>(step.resizeRows);
        ioctl(master, TIOCSWINSZ, &resized);
      }
      // A resize or signal acts here and now, while this step's keys are still waiting to be
      // written.
      if (step.signal != 0) kill(pid, step.signal);
      ++nextStep;
    }
    // POLLOUT is asked for only while keys are left; a terminal ready for input would otherwise
    // end every poll at once and spin the loop.
    pollfd fd{master, static_cast<short>(POLLIN | (typed < toType.size() ? POLLOUT : 0)), 0};
    if (poll(&fd, 1, 100) < 0) break;
    if (fd.revents & POLLIN) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has gone: the terminal hangs up
      result.screenBytes.append(buffer, static_cast<size_t>(n));
    } else if (fd.revents & POLLOUT) {
      ssize_t n = write(master, toType.data() + typed, toType.size() - typed);
      if (n > 0) typed += static_cast<size_t>(n);
    } else if (fd.revents & (POLLHUP | POLLERR)) {
      break;
    }
  }
  // The master reports the settings of its terminal side.
  termios settings{};
  result.cookedAtEnd =
      tcgetattr(master, &settings) == 0 && (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
