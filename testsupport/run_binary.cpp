#include "testsupport/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#ifndef TALVENOR_BIN_DIR
#define TALVENOR_BIN_DIR "build/bin"
#endif

std::string binaryPath(const std::string& program) {
  // The tests of this build run against another build's programs (the
  // power-cut findings on a branch under way) when it is named here.
  const char* other = std::getenv("TALVENOR_TEST_BIN_DIR");
  return std::string(other && *other ? other : TALVENOR_BIN_DIR) + "/" + program;
}

namespace {

// Feeds stdin and drains stdout and stderr together, so that neither side
// blocks on a full pipe.
void pump(int inFd, const std::string& input, int outFd, std::string& out, int errFd,
          std::string& err) {
  size_t written = 0;
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int count = 0;
    int inIndex = -1, outIndex = -1, errIndex = -1;
    if (inFd >= 0) fds[inIndex = count++] = {inFd, POLLOUT, 0};
    if (outFd >= 0) fds[outIndex = count++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[errIndex = count++] = {errFd, POLLIN, 0};
    if (poll(fds, count, -1) < 0) break;
    char buffer[65536];
    if (inIndex >= 0 && fds[inIndex].revents) {
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    if (outIndex >= 0 && fds[outIndex].revents) {
      ssize_t n = read(outFd, buffer, sizeof buffer);
      if (n > 0)
        out.append(buffer, static_cast<size_t>(n));
      else {
        close(outFd);
        outFd = -1;
      }
    }
    if (errIndex >= 0 && fds[errIndex].revents) {
      ssize_t n = read(errFd, buffer, sizeof buffer);
      if (n > 0)
        err.append(buffer, static_cast<size_t>(n));
      else {
        close(errFd);
        errFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
}

}  // namespace

namespace {

// A test run may start with its own standard input (or output) closed, as
// CI starts it; a pipe end could then land on descriptor 0, 1 or 2 and be
// closed again in the child. Pipe ends are kept above 2.
void liftAboveStandardDescriptors(int (&ends)[2]) {
  for (int& fd : ends) {
    if (fd > 2) continue;
    int moved = fcntl(fd, F_DUPFD, 3);
    close(fd);
    fd = moved;
  }
}

}  // namespace

BinaryResult runBinary(const BinaryRun& run) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe failed");
  liftAboveStandardDescriptors(inPipe);
  liftAboveStandardDescriptors(outPipe);
  liftAboveStandardDescriptors(errPipe);
  std::string path = binaryPath(run.program);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(run.errorIntoOutput ? outPipe[1] : errPipe[1], 2);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    setenv("TALVENOR_CLOCK", "1996-02-05 13:45:30.50", 1);
    unsetenv("TALVENOR_DRIVES");
    unsetenv("TALVENOR_NAMES");
    unsetenv("TALVENOR_SCREEN_DUMP");
    unsetenv("COMSPEC");
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (run.timeoutSeconds > 0) alarm(run.timeoutSeconds);  // survives execv
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  signal(SIGPIPE, SIG_IGN);
  BinaryResult result;
  pump(inPipe[1], run.stdinText, outPipe[0], result.out, errPipe[0], result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
