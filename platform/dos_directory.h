// A directory held open while many of its files are read by the names its
// listing gave (the *.MSG of a holding directory): each open is one call
// relative to the directory, not a walk of the whole path, and builds no
// path.
//
// The rules of dosOpen stay: a name is opened as spelled and never through
// a symbolic link; whatever that does not open at once (a link, a name of
// another case, a missing entry, a host refusal) is left to dosOpen of the
// whole DOS path, which follows a link only where it stays on the mapped
// drives, looks the name up case-blind, and refuses a directory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/dos_result.h"

struct DosDirectory {
  int fd = -1;
  std::string dosPath;   // as given, with its trailing separator
  std::string hostPath;  // as resolved, with a trailing "/"
  DosFile file;          // the file being read, kept for its path's storage
  // How far the modification time of a file here may lie behind the moment
  // of the write, in nanoseconds; negative where the times come from
  // another machine's clock (a network file system), which may lag ours
  // by any amount.
  int64_t fileTimeLag = -1;
  bool isOpen() const { return fd >= 0; }
};

// Opens the directory dosPath ("C:\FIDO\GENERAL\"), resolved as dosOpen
// resolves the directories of a path. A directory that is not open leaves
// every read to the whole path.
DosResult dosOpenDirectory(DosDirectory& directory, std::string_view dosPath);
void dosCloseDirectory(DosDirectory& directory);

enum class ListedRead {
  Read,       // the file's bytes, as it stood while it was read
  Changed,    // it changed while it was read: a writer is not done with it
  NotOpened,  // missing, or refused as dosOpen refuses it: nothing read
  Failed,     // opened but not read: failure says why
};

// Reads the file name (as the directory's listing spelled it) from its
// start into the buffers in turn, as far as they reach, and closes it.
//
// Whether it changed while it was read is told from one look at the file
// after a single read: its size must be what the read gave (or more, when
// the buffers were filled), and its modification time must lie before the
// open by more than the file system's times may lag behind its writes (on
// a local disk nothing: they are stamped from the clock read before the
// open; FAT keeps 2-second steps). A file modified later than that, or of
// another size, or on a network file system, is read again between two
// looks, and counts as changed when they differ, as a mailer still writing
// it makes them differ.
ListedRead dosReadListed(DosDirectory& directory, std::string_view name,
                         std::initializer_list<DosReadSpan> buffers, size_t& bytesRead,
                         DosResult& failure);
