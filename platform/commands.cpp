#include "platform/commands.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/directory_lookups.h"
#include "platform/screen.h"

int runHostCommand(const std::string& command) {
  flushScreen();
  std::fflush(nullptr);
  const char* comspec = std::getenv("COMSPEC");
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (comspec && *comspec) {
      execl(comspec, comspec, "/c", command.c_str(), static_cast<char*>(nullptr));
    } else {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  int waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // The command may have changed any directory: each is looked at afresh.
  forgetDirectoryLookups();
  if (waited < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
  return -1;
}
