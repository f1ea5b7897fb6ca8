// A peer program (binkd, dosbox) started by a test under timeout(1), which
// makes itself the leader of a process group and kills the whole group
// when its time runs out, so whatever the peer forks goes too, even if the
// test process itself dies. The object kills the group when it goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

struct BoundedCommand {
  std::vector<std::string> argv;  // argv[0] is an absolute path
  unsigned timeoutSeconds = 20;
  int inputFd = -1;                                      // standard input; /dev/null when -1
  int outputFd = -1;                                     // standard output; the error file when -1
  std::string errorFile;                                 // standard error, appended to
  std::vector<std::pair<std::string, std::string>> env;  // added or replaced
};

class BoundedProcess {
 public:
  explicit BoundedProcess(const BoundedCommand& command);  // throws when it cannot start
  ~BoundedProcess();
  BoundedProcess(const BoundedProcess&) = delete;
  BoundedProcess& operator=(const BoundedProcess&) = delete;

  // The exit code once the program has ended, 128 + the signal that ended
  // it, or 128 + SIGKILL when its time was up.
  int wait();

 private:
  void killGroup();

  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point deadline_;
};
