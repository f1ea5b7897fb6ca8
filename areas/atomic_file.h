// Atomic replacement of the BBS's small record files
// (FIDONET.DAT, BOARDS.DAT), on host paths; they are read whole with
// readHostFile (platform/host_file.h).
//
// Design note. The BBS, DOVRECAL or a DOS emulator may read these files at
// any moment, so a change is never written into the file in place: it is a
// replacement of the whole file (platform/dos_replace.h). A reader sees the
// old file or the new one, never half of each, and a failure (full disk, no
// right to write) leaves the old file as it was and no temporary file
// behind. The DOS rule that a read-only file cannot be written holds here
// too.
#pragma once

#include <string>

#include "datafiles/bytes.h"

// Replaces hostPath with bytes, keeping its permission bits; false with
// the reason in error.
bool replaceHostFile(const std::string& hostPath, const Bytes& bytes, std::string& error);
