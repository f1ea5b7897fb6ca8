// DOS paths on the host: drive letters map to host directories, the current
// drive and directory are derived from the host's working directory, both
// separators are accepted, and names are looked up without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The current drive letter (upper case), or 0 when the working directory
// lies under no mapped drive.
char currentDrive();

// The current directory as DOS reports it ("C:\BBS", "C:\"). False when
// the working directory lies under no mapped drive; whyNone then says so,
// naming TALVENOR_DRIVES, and the caller decides what follows
// (currentDosDirectoryOrStop in io_check.h ends a checked program).
bool currentDosDirectory(std::string& directory, std::string& whyNone);

// The current directory of a drive without the drive ("\BBS" or "\"): for
// the current drive the working directory, for any other drive its root.
// Empty when the drive is not mapped.
std::string currentDirectoryOfDrive(char drive);

bool isDriveMapped(char drive);

// The mapped drive whose root holds hostPath, an absolute host path (the
// deepest root when roots nest): its letter, and the rest of the path below
// the root ("" or "/BBS/MAIL"). False when no drive holds it.
bool locateOnDrives(const std::string& hostPath, char& drive, std::string& below);

// Whether the symbolic link at hostPath leads, through every link on the
// way, to an existing place under the root of a mapped drive. A link that
// leads out of every drive, or to nothing, does not.
bool linkStaysOnDrives(const std::string& hostPath);

// Host directory of a drive's root, without trailing slash ("" for /).
std::string driveHostRoot(char drive);

enum class PathUse {
  Existing,  // every component must exist
  Create,    // the last component may be missing: it is spelled as given
             // (lower case under TALVENOR_NAMES=lower), unless an entry
             // matches case-blind, which is then used
};

// Resolves a DOS path to a host path. Each component is looked up exactly,
// then case-blind (first match in byte order). What the lookups find is
// kept for the run (directory_lookups.h); the last component is looked at
// on the host every time, and a path that does not resolve through what was
// kept is looked up afresh. Returns a DOS error: 0, 2 for a missing last
// component, 3 for a missing directory on the way, an unmapped drive, or a
// symbolic link that leads out of the mapped drives (linkStaysOnDrives);
// hostPath then names the link.
int resolveDosPath(std::string_view dosPath, PathUse use, std::string& hostPath);

// The host path of a DOS path as the lookups made so far know it, for a
// file service that checks it by using it: each directory on the way as an
// earlier lookup found it (false when one was never looked up), the last
// component as it was found or, when it never was and lastMayBeUnknown, as
// spelled. Nothing is
// asked of the host beyond what the cache needs. When the use fails (the
// entry is not there by that name, or a directory on the way went away),
// resolveDosPath gives the answer.
bool cachedHostPath(std::string_view dosPath, std::string& hostPath, bool lastMayBeUnknown = true);

// Free bytes on a drive (0 current, 1 A:, 2 B:, ...); -1 for a drive that
// is not mapped.
int64_t dosFreeBytes(int driveNumber);
