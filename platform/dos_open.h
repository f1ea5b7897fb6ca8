// Opening, creating, deleting and renaming files by their DOS paths.
//
// DOS rules are kept here rather than left to the host: a read-only file
// (owner may not write) cannot be opened for writing or deleted, for every
// user including root; a directory cannot be opened as a file; a file that
// is created takes the name as spelled unless an entry of that name exists
// case-blind, which is then replaced.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/dos_result.h"

struct stat;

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
DosResult dosDelete(std::string_view dosPath);
DosResult dosRename(std::string_view fromDosPath, std::string_view toDosPath);
DosResult dosMakeDirectory(std::string_view dosPath);

// --- For the file services beside this one ---------------------------------

// Whether DOS sees the entry as read-only: its owner may not write it.
bool ownerMayNotWrite(const struct stat& info);
// Opens hostPath, a path already resolved, into file with the host's flags.
DosResult openResolved(DosFile& file, const std::string& hostPath, int flags, OpenAccess access,
                       std::string_view operation);
// The host's word for a path that did not resolve.
int unresolvedErrno(const std::string& hostPath);
// An existing entry may be replaced or written to only when it is a file
// the owner may write; ok() when there is no entry.
DosResult checkWritableEntry(const std::string& hostPath, std::string_view operation);
// The host path of a new entry in an existing directory, named as given
// (lower case under TALVENOR_NAMES=lower) without a case-blind search; with
// kept, a directory looked up before is taken from the kept lookups. direct
// stays false when dosPath has no directory part: the caller then resolves
// it the ordinary way.
DosResult newEntryHostPath(std::string_view dosPath, std::string_view operation, bool kept,
                           std::string& hostPath, bool& direct);
