// Standard output, buffered. What the screen's renderer makes collects here
// and goes out in few large writes instead of a write per line: when the
// buffer is full, and at the points where its order with other output
// matters, where the screen flushes (before standard error is written, a
// command runs, a key is awaited or a delay waits, and at exit). A signal
// that ends the program writes what is here first (terminal_restore.h), so
// a finished transcript line is not lost to Ctrl-C, SIGTERM or SIGHUP.
#pragma once

#include <cstddef>
#include <string_view>

// Bytes that the host no longer takes (a closed pipe) are dropped; the
// program's work and exit code do not depend on them.
void bufferStandardOutput(std::string_view bytes);
void flushStandardOutput();
size_t standardOutputPending();

// For a handler of a signal that ends the program: only async-signal-safe
// calls, and it gives up rather than wait long on a reader that takes
// nothing.
void flushStandardOutputFromSignal();
