// Putting what a program wrote on the disk itself, beyond dosCommit (a
// file's data and size): the entries of a directory (a file created,
// linked, renamed or removed there), and a whole file system at once.
//
// A power cut loses what was written since the last sync of the file that
// holds it: a file's bytes since its last commit, and a directory's
// changes since its last sync. A new file's name, or a file's removal, is
// therefore only sure once its directory is synced, whatever was done to
// the file itself.
#pragma once

#include <string_view>

#include "platform/dos_files.h"

// The file's data on the disk (fdatasync): for a file written in place
// whose other attributes need not survive (a journal of fixed records).
DosResult dosCommitData(DosFile& file);

// The directory that holds file (its entry among the others) synced.
DosResult dosSyncDirectoryOf(const DosFile& file);

// The directory of a DOS path prefix synced: "C:\BBS\MAIL\GROUP\" (the
// directory itself) or "C:\BBS\MAIL\GR" (names run into it: the directory
// up to the last backslash), as a holding path is used.
DosResult dosSyncDirectory(std::string_view dosPrefix);

// Every file and directory of the file system that holds the directory of
// dosPrefix on the disk, in one call (syncfs): a round of many new files
// costs one wait, not one per file.
DosResult dosSyncFileSystem(std::string_view dosPrefix);
// Starts such a sync in the background and returns at once: a writer of a
// long round of files calls it now and then, so that the disk takes what
// is written while the writer goes on, and the sync that ends the round
// (dosSyncFileSystem, which waits for this one first) finds little left.
// It promises nothing by itself.
void dosStartSyncFileSystem(std::string_view dosPrefix);
