#include "platform/commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/directory_lookups.h"
#include "platform/screen.h"

HostCommandEnd runHostCommandFully(const std::string& command) {
  flushScreen();
  std::fflush(nullptr);
  HostCommandEnd end;
  const char* comspec = std::getenv("COMSPEC");
  const char* interpreter = comspec && *comspec ? comspec : "/bin/sh";
  // The child tells through this pipe why the interpreter could not be
  // run; a successful exec closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    end.reason = std::strerror(errno);
    return end;
  }
  pid_t pid = fork();
  if (pid < 0) {
    end.reason = std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return end;
  }
  if (pid == 0) {
    close(report[0]);
    if (comspec && *comspec) {
      execl(comspec, comspec, "/c", command.c_str(), static_cast<char*>(nullptr));
    } else {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    }
    int failure = errno;
    if (write(report[1], &failure, sizeof failure) < 0) {
      // The exit code below says it as well.
    }
    _exit(127);
  }
  close(report[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  int waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // The command may have changed any directory: each is looked at afresh.
  forgetDirectoryLookups();
  if (waited < 0) {
    end.reason = std::strerror(errno);
    return end;
  }
  if (got == static_cast<ssize_t>(sizeof failure)) {
    end.reason = std::string(interpreter) + ": " + std::strerror(failure);
    return end;
  }
  end.started = true;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

int runHostCommand(const std::string& command) {
  HostCommandEnd end = runHostCommandFully(command);
  if (!end.started || end.signal != 0 || end.exitCode == 127) return -1;
  return end.exitCode;
}

std::string describeCommandEnd(const HostCommandEnd& end) {
  if (!end.started) return "could not be started: " + end.reason;
  if (end.signal != 0)
    return "ended by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ")";
  return "exit code " + std::to_string(end.exitCode);
}
