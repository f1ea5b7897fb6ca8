// What a reader that must not stop the program hands back. The mail
// processor runs without the run-time library's I/O checking: it reports a
// missing or unreadable file in its own words ("FIDONET.DAT not found",
// "Could not read FIDONET.DAT") and decides itself whether to go on.
#pragma once

enum class LoadResult {
  Loaded,      // the record is in memory
  NotFound,    // the file is missing or cannot be opened
  ReadFailed,  // the file opened but its record could not be read
};
