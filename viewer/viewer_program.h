// The command line of the viewer, apart from the process: arguments in,
// output, messages and exit code out, so tests run it in-process too.
#pragma once

#include <string>
#include <vector>

struct ViewerResult {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// args excludes the program name; stdoutIsTerminal picks colours or plain
// text when no option decides.
ViewerResult runViewer(const std::vector<std::string>& args, bool stdoutIsTerminal);

constexpr const char* VIEWER_NAME = "talvenor-view";
