// Running a configured command: "$COMSPEC /c COMMAND" when COMSPEC is set,
// otherwise "/bin/sh -c COMMAND", in the current directory, with the
// program's standard input, output and error; the program waits for it.
// The screen is flushed first so that the command's output follows ours.
#pragma once

#include <string>

// Returns the command's exit status, or -1 when it could not be started.
int runHostCommand(const std::string& command);
