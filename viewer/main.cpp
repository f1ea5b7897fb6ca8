// talvenor-view: shows a BBS colour text on a terminal, as plain text, or as
// an HTML page.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "viewer/viewer_program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ViewerResult result = runViewer(args, isatty(STDOUT_FILENO) == 1);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  // A page cut short on a full disk must not pass for a whole one.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", VIEWER_NAME,
                 std::strerror(errno));
    return 1;
  }
  std::fputs(result.err.c_str(), stderr);
  return result.exitCode;
}
