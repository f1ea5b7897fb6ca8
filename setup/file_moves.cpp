#include "setup/file_moves.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_replace.h"
#include "platform/drives.h"
#include "platform/io_check.h"
#include "setup/console_units.h"
#include "setup/install_paths.h"

namespace {

// One buffer serves every move.
std::array<uint8_t, COPY_BUFFER_SIZE> copyBuffer;

constexpr char INSUFFICIENT_SPACE[] = "Move failed: Insufficient space!!\a";
constexpr char MOVE_FAILED[] = "**Move failed**";

// The file name and extension of a DOS path.
std::string_view fileNameOf(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// True when destination names the very file source names (a destination
// directory that is the start directory, spelt some other way). Copying a
// file onto itself would truncate it and the delete would then lose it.
bool isSameFile(std::string_view source, std::string_view destination) {
  std::string sourceHost;
  std::string destinationHost;
  if (resolveDosPath(source, PathUse::Existing, sourceHost) != DOS_OK) return false;
  if (resolveDosPath(destination, PathUse::Existing, destinationHost) != DOS_OK) return false;
  std::error_code error;
  return std::filesystem::equivalent(sourceHost, destinationHost, error);
}

}  // namespace

void moveFile(std::string_view name, std::string_view directory) {
  std::string destination(directory);
  destination += fileNameOf(name);

  std::string progress(name);
  progress += "\x03\x09 \x10 \x03";
  progress += '\x0B';
  progress += directory;
  progress += "\x03\x09 \x11";
  writeBullet(progress);

  MoveResult result = copyFile(name, destination);
  if (!result.ok) writeBullet(result.noSpace ? INSUFFICIENT_SPACE : MOVE_FAILED);
}

MoveResult copyFile(std::string_view source, std::string_view destination) {
  MoveResult result;
  DosFile from;
  // Opened for writing too, so that a read-only file, which could not be
  // deleted afterwards, is not copied either.
  if (!dosOpen(from, source, OpenAccess::ReadWrite).ok()) {
    result.ok = false;
    return result;
  }

  if (isSameFile(source, destination)) {
    // Already where it belongs.
    checkIo(dosClose(from));
    return result;
  }

  int64_t size = 0;
  checkIo(dosFileSize(from, size));
  int64_t free = freeKilobytes(driveNumberOfPath(destination));
  int64_t need = size / 1024 + 1;
  if (need >= free) {
    checkIo(dosClose(from));
    result.ok = false;
    result.noSpace = true;
    return result;
  }

  // The copy replaces a file of that name whole, at its close.
  DosFile to;
  if (!dosBeginReplace(to, destination).ok()) {
    checkIo(dosClose(from));
    result.ok = false;
    return result;
  }

  // From here on every DOS error ends the program: the source is still in
  // place, and so is the old file at the destination.
  size_t bytesRead;
  do {
    size_t bytesWritten;
    checkIo(dosRead(from, copyBuffer.data(), copyBuffer.size(), bytesRead));
    checkIo(dosWrite(to, copyBuffer.data(), bytesRead, bytesWritten));
  } while (bytesRead == copyBuffer.size());
  checkIo(dosCommitReplace(to));
  checkIo(dosClose(from));

  copyFileTime(source, destination);
  checkIo(dosDelete(source));
  return result;
}

void copyFileTime(std::string_view source, std::string_view destination) {
  DosFileTime stamp;
  DosFile from;
  if (!dosOpen(from, source, OpenAccess::ReadOnly).ok()) return;
  bool got = dosGetFileTime(from, stamp).ok();
  dosCloseQuietly(from);
  if (!got) return;

  // The copy is whole without its old time stamp.
  DosFile to;
  if (!dosOpen(to, destination, OpenAccess::ReadWrite).ok()) return;
  ignoreFailure(dosSetFileTime(to, stamp));
  dosCloseQuietly(to);
}

void moveMatching(std::string_view pattern, std::string_view directory) {
  DosFindState search;
  DosDirEntry entry;
  bool found = dosFindFirst(pattern, MOVE_SEARCH_ATTRIBUTES, search, entry).ok();
  while (found) {
    moveFile(entry.name, directory);
    found = dosFindNext(search, entry).ok();
  }
}

void moveFilesIntoPlace(const PathTable& pathTable) {
  const std::string& data = pathTable[DATA_PATH];
  writeSectionHeading("Moving data files into DATA directory");
  for (const char* name : {"user.lst", "names.lst", "macro.lst", "boards.dat", "events.dat",
                           "fidonet.dat", "laston.dat", "modem.dat", "protocol.dat", "shortmsg.dat",
                           "string.dat", "uploads.dat", "lngdesc.dat", "voting.dat", "zlog.dat"})
    moveFile(name, data);
  moveMatching("*.DIR", data);
  moveFile("FILETEST.DOC", pathTable[START_PATH] + "\\FILES\\SYSOP\\");

  writeSectionHeading("Moving message files into MSGS directory");
  for (const char* name : {"email.brd", "email.mix", "general.brd", "general.mix"})
    moveFile(name, pathTable[MSGS_PATH]);

  writeSectionHeading("Moving text files into AFILES directory");
  for (const char* pattern : {"*.ANS", "*.INF", "*.MSG", "*.TXT"})
    moveMatching(pattern, pathTable[ANSI_PATH]);

  writeSectionHeading("Moving color configuration files into AFILES directory");
  moveMatching("*.CFG", pathTable[ANSI_PATH]);

  writeSectionHeading("Moving menu files into MENUS directory");
  moveMatching("*.MNU", pathTable[MENUS_PATH]);
}
