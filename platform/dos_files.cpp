// The file services on an open handle: reading, writing, positions,
// sizes, cuts, commits, text mode and time stamps.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/test_hooks.h"

namespace {

// Gives the bytes that the text mode line reads took ahead back to the
// file, so that a binary read, a write or a cut works at the position the
// program has reached.
void dropReadAhead(DosFile& file) {
  // The host position stands past the whole buffer. With 4096 bytes buffered and 100 of them
  // consumed, the seek goes back 3996. The count has to be taken before the buffer is cleared.
  size_t ahead = file.textBuffer.size() - file.textPosition;
  if (ahead > 0) ::lseek(file.fd, -static_cast<off_t>(ahead), SEEK_CUR);
  file.textBuffer.clear();
  file.textPosition = 0;
}

}  // namespace

DosResult dosClose(DosFile& file) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "close", file.hostPath, 0);
  int result = ::close(file.fd);
  int savedErrno = errno;
  // The handle is forgotten even when close reports an error: Linux has released the descriptor by
  // then, and a second close could hit another file that got the same number. hostPath stays for
  // the failure report.
  file.fd = -1;
  file.textBuffer.clear();
  file.textPosition = 0;
  if (result != 0) return dosHostFailure("close", file.hostPath, savedErrno);
  return {};
}

void dosCloseQuietly(DosFile& file) {
  if (file.isOpen()) {
    DosResult closed = dosClose(file);
    if (!closed.ok()) {
      // Only read, or already failed: nothing is lost that a report could name.
    }
  }
}

// Repeats short reads until size bytes have come or the file ends. Reaching the end is no failure:
// the result is ok and bytesRead, smaller than size, tells the caller.
DosResult dosRead(DosFile& file, void* buffer, size_t size, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "read", file.hostPath, 0);
  // Uses dosFailure with an explicit number, because dosHostFailure would turn EBADF into
  // DOS_INVALID_HANDLE (6) instead of DOS_ACCESS_DENIED (5).
  if (file.access == OpenAccess::WriteOnly)
    return dosFailure(DOS_ACCESS_DENIED, "read", file.hostPath, EBADF);
  dropReadAhead(file);
  auto* out = static_cast<uint8_t*>(buffer);
  while (bytesRead < size) {
    ssize_t n = ::read(file.fd, out + bytesRead, size - bytesRead);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosHostFailure("read", file.hostPath, errno);
    }
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return {};
}

// Fills the spans in order as if they were one buffer. After a short read the vector is built anew
// from bytesRead, so the next call resumes in the middle of a span.
DosResult dosReadAll(DosFile& file, std::initializer_list<DosReadSpan> spans, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "read", file.hostPath, 0);
  if (file.access == OpenAccess::WriteOnly)
    return dosFailure(DOS_ACCESS_DENIED, "read", file.hostPath, EBADF);
  dropReadAhead(file);
  std::vector<iovec> vector;
  size_t size = 0;
  for (const DosReadSpan& span : spans) size += span.size;
  while (bytesRead < size) {
    vector.clear();
    size_t at = 0;
    for (const DosReadSpan& span : spans) {
      // Spans already full are left out. With spans of 4 and 16 bytes and bytesRead 10, the first
      // is passed over (4 <= 10); the second starts at 4, so skip is 6 and 10 bytes remain.
      if (at + span.size > bytesRead) {
        size_t skip = bytesRead > at ? bytesRead - at : 0;
        vector.push_back(iovec{static_cast<uint8_t*>(span.data) + skip, span.size - skip});
      }
      at += span.size;
    }
    // The host refuses more than IOV_MAX entries in one call; spans beyond that wait for a later
    // round of the loop.
    int count = static_cast<int>(std::min<size_t>(vector.size(), IOV_MAX));
    ssize_t n = ::readv(file.fd, vector.data(), count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosHostFailure("read", file.hostPath, errno);
    }
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return {};
}

DosResult dosWrite(DosFile& file, const void* buffer, size_t size, size_t& bytesWritten) {
  bytesWritten = 0;
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "write", file.hostPath, 0);
  if (file.access == OpenAccess::ReadOnly)
    return dosFailure(DOS_ACCESS_DENIED, "write", file.hostPath, EBADF);
  dropReadAhead(file);
  bool counted = countsTowardFullDisk(file.hostPath);
  // For a counted file only the part that fits is attempted, so a write that is too large still
  // stores its beginning before it fails with DOS_DISK_FULL below.
  size_t allowed = counted ? bytesThatFit(size) : size;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (bytesWritten < allowed) {
    ssize_t n = ::write(file.fd, in + bytesWritten, allowed - bytesWritten);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes stored before the error take up room too, so they are counted on this way out as
      // well as on the normal one.
      if (counted) countBytesWritten(static_cast<int64_t>(bytesWritten));
      return dosHostFailure("write", file.hostPath, errno);
    }
    bytesWritten += static_cast<size_t>(n);
  }
  if (counted) countBytesWritten(static_cast<int64_t>(bytesWritten));
  if (bytesWritten < size) return dosFailure(DOS_DISK_FULL, "write", file.hostPath, ENOSPC);
  return {};
}

namespace {

// The spans' bytes from `from` up to `until`, as the host's vector.
std::vector<iovec> spanVector(std::initializer_list<DosSpan> spans, size_t from, size_t until) {
  std::vector<iovec> vector;
  size_t at = 0;
  for (const DosSpan& span : spans) {
    // Clips each span to the window. Spans of 4 and 16 bytes with from 10 and until 15 give one
    // entry: 6 bytes into the second span, 5 bytes long.
    size_t begin = std::max(at, from), end = std::min(at + span.size, until);
    if (begin < end) {
      vector.push_back(
          iovec{const_cast<uint8_t*>(static_cast<const uint8_t*>(span.data)) + (begin - at),
                end - begin});
    }
    at += span.size;
  }
  return vector;
}

// dosWriteAll and dosWriteAt: at the file's position when offset is
// negative. The full-disk hook counts these bytes as dosWrite counts its.
DosResult writeSpans(DosFile& file, int64_t offset, std::initializer_list<DosSpan> spans,
                     size_t& bytesWritten) {
  bytesWritten = 0;
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "write", file.hostPath, 0);
  if (file.access == OpenAccess::ReadOnly)
    return dosFailure(DOS_ACCESS_DENIED, "write", file.hostPath, EBADF);
  // Needed for positioned writes too: text read ahead might hold bytes this write replaces, and a
  // later line read would return the old ones.
  dropReadAhead(file);
  size_t size = 0;
  for (const DosSpan& span : spans) size += span.size;
  bool counted = countsTowardFullDisk(file.hostPath);
  size_t allowed = counted ? bytesThatFit(size) : size;
  int hostError = 0;
  while (bytesWritten < allowed) {
    // Built again each round from bytesWritten, so a short write continues at the first unwritten
    // byte; allowed cuts off what the full disk would not take.
    std::vector<iovec> vector = spanVector(spans, bytesWritten, allowed);
    int count = static_cast<int>(std::min<size_t>(vector.size(), IOV_MAX));
    ssize_t n = offset < 0 ? ::writev(file.fd, vector.data(), count)
                           : ::pwritev(file.fd, vector.data(), count,
                                       offset + static_cast<int64_t>(bytesWritten));
    if (n < 0 && errno == EINTR) continue;
    // A zero return with bytes still to go would repeat the loop without progress, so it is
    // reported as a full disk.
    if (n <= 0) {
      hostError = n < 0 ? errno : ENOSPC;
      break;
    }
    bytesWritten += static_cast<size_t>(n);
  }
  if (counted) countBytesWritten(static_cast<int64_t>(bytesWritten));
  if (hostError) return dosHostFailure("write", file.hostPath, hostError);
  if (bytesWritten < size) return dosFailure(DOS_DISK_FULL, "write", file.hostPath, ENOSPC);
  return {};
}

}  // namespace

DosResult dosWriteAll(DosFile& file, std::initializer_list<DosSpan> spans, size_t& bytesWritten) {
  return writeSpans(file, -1, spans, bytesWritten);
}

DosResult dosWriteAt(DosFile& file, int64_t offset, std::initializer_list<DosSpan> spans,
                     size_t& bytesWritten) {
  // Refused here because writeSpans reads a negative offset as "at the file's position" and would
  // write there instead.
  if (offset < 0) {
    bytesWritten = 0;
    return dosHostFailure("seek", file.hostPath, EINVAL);
  }
  return writeSpans(file, offset, spans, bytesWritten);
}

// pread neither uses nor moves the handle's position, so the text read ahead stays valid and,
// unlike in dosRead, is not dropped. dosReadListed relies on the explicit offset to read a file
// again from its start.
DosResult dosReadAt(DosFile& file, int64_t offset, void* buffer, size_t size, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "read", file.hostPath, 0);
  if (file.access == OpenAccess::WriteOnly)
    return dosFailure(DOS_ACCESS_DENIED, "read", file.hostPath, EBADF);
  if (offset < 0) return dosHostFailure("seek", file.hostPath, EINVAL);
  auto* out = static_cast<uint8_t*>(buffer);
  while (bytesRead < size) {
    ssize_t n = ::pread(file.fd, out + bytesRead, size - bytesRead,
                        offset + static_cast<int64_t>(bytesRead));
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosHostFailure("read", file.hostPath, errno);
    }
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return {};
}

DosResult dosSeek(DosFile& file, int64_t offset) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "seek", file.hostPath, 0);
  // The new position is absolute, so the read-ahead is simply discarded, without the step back of
  // dropReadAhead. Clearing sawCtrlZ lets dosReadTextLine deliver lines again after an earlier
  // Ctrl-Z.
  file.textBuffer.clear();
  file.textPosition = 0;
  file.sawCtrlZ = false;
  if (offset < 0 || ::lseek(file.fd, offset, SEEK_SET) < 0)
    return dosHostFailure("seek", file.hostPath, offset < 0 ? EINVAL : errno);
  return {};
}

DosResult dosTell(DosFile& file, int64_t& offset) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "seek", file.hostPath, 0);
  off_t position = ::lseek(file.fd, 0, SEEK_CUR);
  if (position < 0) return dosHostFailure("seek", file.hostPath, errno);
  // The program's position is the host's less the bytes buffered but not yet delivered: 4096 read
  // and 100 consumed gives 4096 - 3996 = 100.
  offset = position - static_cast<int64_t>(file.textBuffer.size() - file.textPosition);
  return {};
}

DosResult dosFileSize(DosFile& file, int64_t& size) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "file size", file.hostPath, 0);
  struct stat info;
  if (fstat(file.fd, &info) != 0) return dosHostFailure("file size", file.hostPath, errno);
  size = info.st_size;
  return {};
}

DosResult dosCommit(DosFile& file) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "commit", file.hostPath, 0);
  if (::fsync(file.fd) != 0) return dosHostFailure("commit", file.hostPath, errno);
  return {};
}

void dosStartWriteBack(const DosFile& file) {
  if (!file.isOpen()) return;
  // Offset 0 with length 0 means the whole file. The call starts writing out dirty pages without
  // waiting for them, so it does not replace dosCommit.
  if (::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) {
    // Not offered by every file system; the commit still holds.
  }
}

DosResult dosFileState(DosFile& file, int64_t& size, int64_t& modifiedNanos) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "file size", file.hostPath, 0);
  struct stat info;
  if (fstat(file.fd, &info) != 0) return dosHostFailure("file size", file.hostPath, errno);
  size = info.st_size;
  // One nanosecond count since 1970, so two looks at a file can be compared with a plain ==, as
  // dosReadListed does.
  modifiedNanos = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return {};
}

DosResult dosFileStateAtOpen(DosFile& file, int64_t& size, int64_t& modifiedNanos) {
  // A negative sizeAtOpen means no look has been taken. The first call stores one and later calls
  // repeat it, even if the file has grown since; dosFileState gives the current values.
  if (file.isOpen() && file.sizeAtOpen < 0) {
    DosResult looked = dosFileState(file, file.sizeAtOpen, file.modifiedAtOpen);
    if (!looked.ok()) {
      file.sizeAtOpen = -1;
      return looked;
    }
  }
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "file size", file.hostPath, 0);
  size = file.sizeAtOpen;
  modifiedNanos = file.modifiedAtOpen;
  return {};
}

DosResult dosTruncate(DosFile& file) {
  int64_t position = 0;
  // Cuts at the position the program has reached, not at the host's, which may lie further on
  // after line reads. dosTell also reports a handle that is not open.
  if (DosResult told = dosTell(file, position); !told.ok()) return told;
  dropReadAhead(file);
  // On the disk that fills up, what is cut off makes room again, as the
  // blocks of a real disk are freed.
  struct stat before;
  // The old size must be taken before the cut, which destroys it. Cutting 1000 bytes at position
  // 600 then frees 400; a position at or past the end frees nothing.
  bool counted = countsTowardFullDisk(file.hostPath) && fstat(file.fd, &before) == 0;
  if (ftruncate(file.fd, position) != 0) return dosHostFailure("truncate", file.hostPath, errno);
  if (counted && before.st_size > position) countBytesFreed(before.st_size - position);
  return {};
}

// Returns the line with its '\n', so an empty line differs from the end, where nothing is
// returned. A line longer than maxChars comes in pieces: "abc" with maxChars 2 gives "ab", then
// "c" and its '\n'.
bool dosReadTextLine(DosFile& file, std::string& line, size_t maxChars) {
  line.clear();
  if (!file.isOpen() || file.sawCtrlZ) return false;
  auto nextTextByte = [&file]() -> int {
    if (file.textPosition >= file.textBuffer.size()) {
      file.textBuffer.resize(4096);
      file.textPosition = 0;
      ssize_t n;
      do {
        n = ::read(file.fd, file.textBuffer.data(), file.textBuffer.size());
      } while (n < 0 && errno == EINTR);
      file.textBuffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n <= 0) return -1;
    }
    // Widened as unsigned, so that byte 0xFF comes out as 255 and not as the -1 that marks the
    // end.
    return static_cast<unsigned char>(file.textBuffer[file.textPosition++]);
  };
  auto peekByte = [&file, &nextTextByte]() -> int {
    int c = nextTextByte();
    // Stepping back works even when the peek refilled the buffer: the position is then 1 and
    // returns to 0.
    if (c >= 0) --file.textPosition;
    return c;
  };
  while (line.size() < maxChars) {
    int c = nextTextByte();
    if (c < 0) break;
    // Ctrl-Z ends the text: what precedes it is still returned, and later calls give false until
    // dosSeek clears the flag.
    if (c == 0x1A) {
      file.sawCtrlZ = true;
      break;
    }
    // CR LF collapses into '\n', even when the pair is split across two buffer fills; a CR
    // followed by anything else is kept as it is.
    if (c == '\r' && peekByte() == '\n') c = nextTextByte();
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

// Expects lines to end in a bare '\n', since a CR is put before each one: "a\n" is written as 3
// bytes.
DosResult dosWriteText(DosFile& file, std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  size_t written = 0;
  return dosWrite(file, converted.data(), converted.size(), written);
}

DosResult dosGetFileTime(DosFile& file, DosFileTime& stamp) {
  struct stat info;
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "get file time", file.hostPath, 0);
  if (fstat(file.fd, &info) != 0) return dosHostFailure("get file time", file.hostPath, errno);
  // The stamp holds seconds halved, so an odd second is lost: 31 is stored as 15 and reads back as
  // 30.
  stamp = dosFileTimeOf(info.st_mtime);
  return {};
}

DosResult dosSetFileTime(DosFile& file, DosFileTime stamp) {
  if (!file.isOpen()) return dosFailure(DOS_FILE_NOT_OPEN, "set file time", file.hostPath, 0);
  timespec times[2];
  // Sets access and modification time alike. A later write makes the host stamp the file anew, so
  // the stamp belongs after the last write.
  times[0].tv_sec = times[1].tv_sec = hostTimeOf(stamp);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (futimens(file.fd, times) != 0) return dosHostFailure("set file time", file.hostPath, errno);
  return {};
}
