// DOS file services on the host. Every operation returns a DosResult: the
// DOS error number (0 for success) with the operation, the host path and
// the host's message of a failure. A checked program hands it to checkIo
// (io_check.h), which stops with the run-time error report.
//
// DOS rules are kept here rather than left to the host: a read-only file
// (owner may not write) cannot be opened for writing or deleted, for every
// user including root; a directory cannot be opened as a file; a file that
// is created takes the name as spelled unless an entry of that name exists
// case-blind, which is then replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_result.h"

constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_VOLUME = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;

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

// A DOS date and time stamp in the packed form of the file services.
struct DosFileTime {
  uint16_t date = 0;  // (year-1980)<<9 | month<<5 | day
  uint16_t time = 0;  // hour<<11 | minute<<5 | second/2
};

DosResult dosOpen(DosFile& file, std::string_view dosPath, OpenAccess access);
// Creates or truncates, opened for reading and writing. A file that
// readers open whole is written with dosBeginReplace (dos_replace.h)
// instead, so that it is never seen cut short.
DosResult dosCreate(DosFile& file, std::string_view dosPath);
// dosCreate for a name that a listing of its directory has just shown to
// be absent in every spelling (a new message number above all listed):
// the case-blind search of the directory is left out, so writing many new
// files into a large directory stays linear, and the file is made with one
// exclusive create. An entry of exactly that name is still replaced, and
// refused as dosCreate refuses it.
DosResult dosCreateNew(DosFile& file, std::string_view dosPath);
// Opens for appending, creating the file when missing.
DosResult dosOpenAppend(DosFile& file, std::string_view dosPath);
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

DosResult dosDelete(std::string_view dosPath);
DosResult dosRename(std::string_view fromDosPath, std::string_view toDosPath);
// A new file that no directory listing shows and no other program can
// open until dosPublish gives it the name dosPath (a name known to be
// absent, spelled as dosCreateNew spells it): a reader never meets it half
// written. The host keeps it without a name (O_TMPFILE), so a program
// killed before dosPublish leaves nothing; where it cannot, the file is
// written as dosPath with its last character made "~" ("12.MS~") and
// renamed.
DosResult dosCreateUnlisted(DosFile& file, std::string_view dosPath);
// Gives an open unlisted file its name; refused when the name exists.
DosResult dosPublish(DosFile& file);
// Closes an unlisted file and removes it if it never got its name.
void dosDiscard(DosFile& file);
DosResult dosMakeDirectory(std::string_view dosPath);

DosResult dosGetFileTime(DosFile& file, DosFileTime& stamp);
DosResult dosSetFileTime(DosFile& file, DosFileTime stamp);

// Attributes of an existing file or directory.
DosResult dosGetAttributes(std::string_view dosPath, uint8_t& attributes);

struct DosDirEntry {
  std::string name;  // as the host spells it
  uint8_t attributes = 0;
  int64_t size = 0;
  DosFileTime stamp;
};

// What a find reports of each entry. Names lists the names of the entries
// the mask admits and only the directory and hidden attributes: a caller
// that wants no more spares the host a stat of every entry, where the
// directory listing tells a file from a directory.
enum class FindDetails { All, Names };

struct DosFindState {
  std::string hostDirectory;
  std::string pattern;  // the name part, DOS wildcards
  uint8_t attributeMask = 0;
  FindDetails details = FindDetails::All;
  std::vector<std::string> names;  // directory listing, byte order
  // The kind of each entry as the listing gave it (DT_REG, DT_DIR, ...,
  // DT_UNKNOWN where the file system does not tell).
  std::vector<unsigned char> kinds;
  size_t next = 0;
};

// DOS wildcard match of a name against a pattern, case-blind: "*" and "?"
// in the name and the extension separately, as DOS does ("*.MSG",
// "*.*", "1?.MSG").
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

// Find first / find next. An entry is reported when it is an ordinary
// file or when each of its hidden, system and directory attributes is
// admitted by the mask. Returns 18 when no (further) entry matches.
DosResult dosFindFirst(std::string_view dosPattern, uint8_t attributeMask, DosFindState& state,
                       DosDirEntry& entry, FindDetails details = FindDetails::All);
DosResult dosFindNext(DosFindState& state, DosDirEntry& entry);

// Free bytes on a drive (0 current, 1 A:, 2 B:, ...); -1 for a drive that
// is not mapped.
int64_t dosFreeBytes(int driveNumber);

// The last failure of a file service since forgetDosFailure(), as DOS kept
// its last error for the extended-error service: a caller whose layer below
// says only that something failed names the operation and the file from it.
// ok() when nothing failed since.
const DosResult& lastDosFailure();
void forgetDosFailure();

// Starts the count behind HostSetup::diskFullAfterBytes afresh (program start).
void resetDiskFullCounter();
