// Replacing a whole file, so that a reader (the BBS, another program, a DOS
// emulator on the same drive) only ever opens the old file whole or the new
// one whole. The new content goes into a temporary file beside the old one;
// the commit puts it on the disk and renames it over the old name in one
// step. Until then the old file stays as it was: a kill or a power cut
// leaves it, and a failure (a full disk) removes the temporary file.
//
// The temporary file of NAME is ".NAME.~PID" (PID the writing process) in
// the directory of NAME. It is hidden from the file searches, and its
// extension "~PID" matches no pattern that a program or the BBS reads
// (*.MSG, *.DIR, *.DAT, *.BRD, *.TXT ...). One left behind by a killed run
// is removed by the next replacement of the same file once the process that
// wrote it is gone.
//
// What a reader of the old file relies on stays: the name keeps the
// spelling of the existing entry (case-blind, as dosCreate keeps it), the
// new file takes the old one's permission bits and, as far as the host
// lets it, its owner; a symbolic link stays and the file it names is
// replaced. A read-only file is refused with error 5, as dosCreate refuses
// it, before anything is written.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"

// Whether the bytes of the old file behind the end of the new content stay
// (a table written over a longer one keeps the older records behind its new
// last one) or go.
enum class OldTail { Drop, Keep };

// Begins replacing dosPath: file is the temporary file, open for reading
// and writing; its hostPath is the file being replaced, so that every
// failure of a write names that file. A missing file is created by the
// commit.
DosResult dosBeginReplace(DosFile& file, std::string_view dosPath, OldTail tail = OldTail::Drop);
// The same for a host path, for a tool that finds its files without the
// drive map.
DosResult hostBeginReplace(DosFile& file, const std::string& hostPath,
                           OldTail tail = OldTail::Drop);

// Puts the new content in place of the old file and closes file. On a
// failure the temporary file is removed and the old file stays whole.
DosResult dosCommitReplace(DosFile& file);

// Several replacements in one run, put in place together: a program that
// replaces many files finishes each as it is written and commits them all
// at the end, which waits for the disk once for all of them instead of
// once a file and syncs each directory once. Each file is still the old
// one whole or the new one whole at every instant, and the new files take
// their places in the order they were finished. A file begun again while
// its earlier content is finished but not committed has that content
// committed first (with the others finished before it), so the later one
// wins; past 64 finished files they are committed as a group, each
// keeping a descriptor open until then.
//
// Finishes file: writes what is still to come (the old tail where kept),
// starts putting the content on the disk and closes file for its caller.
// The new file is not in place yet. A failure gives the replacement up.
DosResult dosFinishReplace(DosFile& file);
// Puts every finished replacement in place, in the order they were
// finished, and syncs each directory they went to once. At the first
// failure that file and every later one keep their old files, their
// temporary files removed, and the failure is returned. The program
// runner commits what is finished on every way out, as if each had been
// committed when it was finished.
DosResult dosCommitFinished();

// Gives a replacement up: closes file and removes its temporary file; the
// old file stays. Nothing happens to a file that is no replacement.
void dosAbandonReplace(DosFile& file);

// Whether file is a replacement that is neither committed nor given up.
bool isPendingReplacement(const DosFile& file);

// Gives up every replacement of the run still pending, finished ones too.
// The program runner calls it on every way out (after dosCommitFinished),
// so a run stopped by a run-time error leaves the old files and no
// temporary file.
void abandonPendingReplacements();
