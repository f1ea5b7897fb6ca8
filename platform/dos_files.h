// DOS file services on an open file: reading, writing, positions, sizes,
// cuts, commits, text mode and time stamps. Every operation returns a
// DosResult: the DOS error number (0 for success) with the operation, the
// host path and the host's message of a failure. A checked program hands
// it to checkIo (io_check.h), which stops with the run-time error report.
//
// A file is opened by its DOS path in dos_open.h, made unlisted in
// dos_unlisted.h, found with wildcards in dos_find.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_date_time.h"
#include "platform/dos_result.h"

enum class OpenAccess { ReadOnly, WriteOnly, ReadWrite };

struct DosFile {
  int fd = -1;
  std::string hostPath;
  OpenAccess access = OpenAccess::ReadOnly;
  bool sawCtrlZ = false;
  // Read-ahead of text mode line reads (dosReadTextLine); a seek drops it.
  std::string textBuffer;
  size_t textPosition = 0;
  // The temporary file while this is a replacement of hostPath
  // (dos_replace.h); empty for an ordinary file.
  std::string replacementPath;
  // A file of dosCreateUnlisted that has no name of its own yet (hostPath
  // is the name it will get), and the host file it is written as meanwhile
  // ("" when the host keeps it without any name).
  bool unlisted = false;
  std::string unlistedHostPath;
  // The size and modification time the open itself looked at (sizeAtOpen
  // < 0 when it did not look), so that the first state of a file read
  // whole costs no further call.
  int64_t sizeAtOpen = -1;
  int64_t modifiedAtOpen = 0;
  bool isOpen() const { return fd >= 0; }
};

DosResult dosClose(DosFile& file);
// Closes a file whose close has nothing to add: one that was only read, or
// one given up after an earlier failure, which is what gets reported. A
// file that is not open is left alone.
void dosCloseQuietly(DosFile& file);

// Reads up to size bytes; fewer at the end of the file is no error.
DosResult dosRead(DosFile& file, void* buffer, size_t size, size_t& bytesRead);
// Writes all bytes; a full disk gives 101 with bytesWritten telling how far
// it got.
DosResult dosWrite(DosFile& file, const void* buffer, size_t size, size_t& bytesWritten);

// Bytes to be written one run after another.
struct DosSpan {
  const void* data;
  size_t size;
};
// Buffers to be filled one after another.
struct DosReadSpan {
  void* data;
  size_t size;
};
// dosRead into the buffers in turn, in one call to the host while the file
// has the bytes: a header and its body read together. bytesRead counts the
// bytes of all buffers; fewer at the end of the file is no error.
DosResult dosReadAll(DosFile& file, std::initializer_list<DosReadSpan> spans, size_t& bytesRead);
// dosWrite of the spans in turn, handed to the host in one call: a record
// built in two buffers (a header and its body) reaches the file as one
// write.
DosResult dosWriteAll(DosFile& file, std::initializer_list<DosSpan> spans, size_t& bytesWritten);
// Reading and writing at a position, leaving the file's own position where
// it was: a block of index records or a message read where it lies, a record
// put in its place, each in one call.
DosResult dosReadAt(DosFile& file, int64_t offset, void* buffer, size_t size, size_t& bytesRead);
DosResult dosWriteAt(DosFile& file, int64_t offset, std::initializer_list<DosSpan> spans,
                     size_t& bytesWritten);
DosResult dosSeek(DosFile& file, int64_t offset);
DosResult dosTell(DosFile& file, int64_t& offset);
DosResult dosFileSize(DosFile& file, int64_t& size);
// The size and the host's modification time (nanoseconds) in one look: two
// looks that differ tell a file that changed in between.
DosResult dosFileState(DosFile& file, int64_t& size, int64_t& modifiedNanos);
// dosFileState as it was when the file was opened: the look the open made
// when it made one, else the look of the first call, kept for the later
// ones (made before anything is read, it tells the same).
DosResult dosFileStateAtOpen(DosFile& file, int64_t& size, int64_t& modifiedNanos);
// Cuts the file at the current position.
DosResult dosTruncate(DosFile& file);
// DOS's commit: the file's data on the disk itself, not only handed to
// the system (fsync), so that what is written after it cannot reach the
// disk before it.
DosResult dosCommit(DosFile& file);
// Starts putting what file holds so far on the disk, without waiting: a
// writer of a long file calls it now and then, so that its commit (or the
// sync of a replacement) finds little left to wait for.
void dosStartWriteBack(const DosFile& file);

// Text mode line read, as the C library's fgets: up to maxChars characters,
// through the first LF (kept). Returns false at the end of the text with
// nothing read.
bool dosReadTextLine(DosFile& file, std::string& line, size_t maxChars);
// Text mode write: LF becomes CR LF.
DosResult dosWriteText(DosFile& file, std::string_view text);

DosResult dosGetFileTime(DosFile& file, DosFileTime& stamp);
DosResult dosSetFileTime(DosFile& file, DosFileTime stamp);
