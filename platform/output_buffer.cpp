#include "platform/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace {
constexpr size_t CAPACITY = 64 * 1024;
// A write of at most PIPE_BUF bytes to a pipe is all or nothing: a signal
// that comes while the program waits on a full pipe finds none of the
// piece taken, so the handler writes on from exactly where the program was.
constexpr size_t PIECE = PIPE_BUF;
// How long the signal handler waits for the reader to take a piece.
constexpr int SIGNAL_WAIT_MS = 100;

char buffer[CAPACITY];
// buffer[0, filled) holds bytes, of which [0, sent) are written. The
// handler reads both; the program changes them only after the bytes they
// cover are in place (filled) or written (sent). Only a signal in the
// instant between a write's return and its count can see a piece again.
volatile sig_atomic_t filled = 0;
volatile sig_atomic_t sent = 0;

void clear() {
  // filled first: in between, the handler sees nothing left to write.
  filled = 0;
  sent = 0;
}
}  // namespace

void bufferStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    if (static_cast<size_t>(filled) == CAPACITY) flushStandardOutput();
    size_t n = std::min(bytes.size(), CAPACITY - static_cast<size_t>(filled));
    std::memcpy(buffer + filled, bytes.data(), n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    filled = static_cast<sig_atomic_t>(filled + n);
    bytes.remove_prefix(n);
  }
}

void flushStandardOutput() {
  while (sent < filled) {
    size_t piece = std::min(PIECE, static_cast<size_t>(filled - sent));
    ssize_t n = ::write(1, buffer + sent, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent = static_cast<sig_atomic_t>(sent + n);
  }
  clear();
}

size_t standardOutputPending() {
  return static_cast<size_t>(filled - sent);
}

void flushStandardOutputFromSignal() {
  sig_atomic_t at = sent;
  sig_atomic_t end = filled;
  while (at < end) {
    // A reader that has gone (POLLERR) would answer a write with SIGPIPE,
    // and the program would then die of that signal instead of its own.
    pollfd out{1, POLLOUT, 0};
    if (poll(&out, 1, SIGNAL_WAIT_MS) <= 0 || !(out.revents & POLLOUT) ||
        (out.revents & (POLLERR | POLLHUP | POLLNVAL)))
      return;
    size_t piece = std::min(PIECE, static_cast<size_t>(end - at));
    ssize_t n = ::write(1, buffer + at, piece);
    if (n <= 0) return;
    at = static_cast<sig_atomic_t>(at + n);
  }
}
