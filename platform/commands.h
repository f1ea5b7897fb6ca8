// Running a configured command: "$COMSPEC /c COMMAND" when COMSPEC is set,
// otherwise "/bin/sh -c COMMAND", in the current directory, with the
// program's standard input, output and error; the program waits for it.
// The screen is flushed first so that the command's output follows ours.
#pragma once

#include <string>

// Returns the command's exit status, or -1 when it could not be started.
int runHostCommand(const std::string& command);

// How a command ended, for a report.
struct HostCommandEnd {
  bool started = false;  // false: no process (fork failed) or the interpreter not run
  int exitCode = -1;     // when it exited; 127: the interpreter or command not found
  int signal = 0;        // when a signal ended it
  std::string reason;    // the host's word when it could not be started
};
HostCommandEnd runHostCommandFully(const std::string& command);
// "exit code 3", "ended by signal 9 (Killed)", "could not be started: ...".
std::string describeCommandEnd(const HostCommandEnd& end);
