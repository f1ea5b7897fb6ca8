/*
 * Starts a command under timeout(1) and turns its end into one exit number. The constructor builds
 * the argument and environment tables, redirects the three standard streams and spawns; wait()
 * then polls until the child ends or deadline_ passes, and the destructor kills and reaps a child
 * nobody waited for. They share pid_, which is positive while a child is still to be reaped and -1
 * afterwards.
 */
#include "testsupport/bounded_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

inline constexpr const char* TIMEOUT_PROGRAM = "/usr/bin/timeout";

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    bool replaced = false;
    // The "=" is part of the comparison, so a change to HOME replaces HOME=/root but leaves
    // HOMEDIR=/x alone.
    for (const auto& [name, value] : changes)
      if (text.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

// The result points into the strings' own storage, so they must outlive it unchanged; the null
// ends the table, as posix_spawn requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& text : strings) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

// With 20 seconds, timeout(1) strikes at 20 and deadline_ passes at 22, so wait() steps in only if
// timeout has not ended by then.
BoundedProcess::BoundedProcess(const BoundedCommand& command)
    : deadline_(std::chrono::steady_clock::now() +
                std::chrono::seconds(command.timeoutSeconds + 2)) {
  std::vector<std::string> argv = {TIMEOUT_PROGRAM, "-s", "KILL",
                                   std::to_string(command.timeoutSeconds)};
  argv.insert(argv.end(), command.argv.begin(), command.argv.end());
  std::vector<std::string> env = environmentWith(command.env);
  std::vector<char*> args = pointers(argv);
  std::vector<char*> envp = pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const char* errors = command.errorFile.empty() ? "/dev/null" : command.errorFile.c_str();
  if (command.inputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, command.inputFd, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (command.outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, command.outputFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, errors, O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors, O_WRONLY | O_CREAT | O_APPEND, 0644);
  int failed = posix_spawn(&pid_, TIMEOUT_PROGRAM, &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start ") + TIMEOUT_PROGRAM + " " +
                             command.argv.at(0) + ": " + std::strerror(failed));
  }
}

BoundedProcess::~BoundedProcess() {
  if (pid_ > 0) {
    killGroup();
    waitpid(pid_, nullptr, 0);
  }
}

// timeout(1) becomes a group leader shortly after it starts; until then the group kill finds
// nothing, and the second call reaches the process itself.
void BoundedProcess::killGroup() {
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
}

int BoundedProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (true) {
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) {
      pid_ = -1;
      return -1;
    }
    if (std::chrono::steady_clock::now() > deadline_) {
      killGroup();
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // What the program left running in its group goes with it.
  kill(-pid_, SIGKILL);
  // A reaped number can be given to another process, so the destructor must not signal it.
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
