#include "platform/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "platform/terminal_restore.h"

namespace {

struct Ending {
  std::string out;  // what reached the pipe of standard output
  int signal = 0;   // the signal that ended the child, 0 if it exited
};

// Runs body in a child whose standard output is a pipe, with the program's
// signal handlers installed, then sends it SIGTERM (unless it ended first).
// closeReader: the reading end is closed before the signal comes.
Ending runChild(const std::function<void()>& body, bool closeReader = false) {
  int out[2];
  int ready[2];
  if (pipe(out) != 0 || pipe(ready) != 0) ADD_FAILURE() << "pipe";
  // Room for all a case writes before the test reads it.
  fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
  flushStandardOutput();  // nothing of this process goes into the child's pipe
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    close(ready[0]);
    signal(SIGPIPE, SIG_DFL);  // as a program starts
    installTerminalRestore(false);
    body();
    if (write(ready[1], "r", 1) != 1) _exit(3);
    pause();
    _exit(2);
  }
  close(out[1]);
  close(ready[1]);
  char c;
  if (read(ready[0], &c, 1) != 1) ADD_FAILURE() << "the child did not get ready";
  close(ready[0]);
  if (closeReader) close(out[0]);
  kill(pid, SIGTERM);
  Ending ending;
  if (!closeReader) {
    char block[65536];
    ssize_t n;
    while ((n = read(out[0], block, sizeof block)) > 0) ending.out.append(block, n);
    close(out[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

std::string lines(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

TEST(OutputBuffer, ASignalThatEndsTheProgramWritesWhatIsBufferedOnceAndInOrder) {
  struct Case {
    const char* what;
    std::function<void()> body;
    std::string expected;
  } cases[] = {
      {"lines only buffered", [] { bufferStandardOutput(lines(1, 3)); }, lines(1, 3)},
      {"some written by a flush, more buffered after",
       [] {
         bufferStandardOutput(lines(1, 2));
         flushStandardOutput();
         bufferStandardOutput(lines(3, 4));
       },
       lines(1, 4)},
      {"more than the buffer holds", [] { bufferStandardOutput(lines(1, 20000)); },
       lines(1, 20000)},
      {"nothing buffered", [] {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ending ending = runChild(c.body);
    EXPECT_EQ(SIGTERM, ending.signal);
    EXPECT_EQ(c.expected, ending.out);
  }
}

// A reader that has gone would answer the write with SIGPIPE, and the
// program would die of that instead of the signal it was sent.
TEST(OutputBuffer, ASignalWithTheReaderGoneStillEndsTheProgramByItself) {
  Ending ending = runChild([] { bufferStandardOutput(lines(1, 3)); }, true);
  EXPECT_EQ(SIGTERM, ending.signal);
}

}  // namespace
