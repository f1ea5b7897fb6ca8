#include "mailproc/unfinished_message.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "mailproc/format/fido_message.h"
#include "mailproc/seconds_setting.h"
#include "platform/clock.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_sync.h"

namespace {

// The DOS clock (local time) on the host's time line, in nanoseconds.
int64_t dosClockNanos() {
  DosDateTime now = dosNow();
  std::tm local{};
  local.tm_year = now.year - 1900;
  local.tm_mon = now.month - 1;
  local.tm_mday = now.day;
  local.tm_hour = now.hour;
  local.tm_min = now.minute;
  local.tm_sec = now.second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local)) * 1000000000 +
         static_cast<int64_t>(now.hundredths) * 10000000;
}

}  // namespace

int unfinishedWaitSeconds() {
  static const int seconds =
      secondsSetting("TALVENOR_UNFINISHED_WAIT", DEFAULT_UNFINISHED_WAIT_SECONDS);
  return seconds;
}

bool messageTextEnds(const uint8_t* body, size_t bodyRead, size_t limit,
                     const std::string& dosPath) {
  if (std::memchr(body, 0, bodyRead)) return true;
  if (bodyRead < limit) return false;
  // A text longer than TOSS reads: its end lies further on.
  DosFile file;
  if (!dosOpen(file, dosPath, OpenAccess::ReadOnly).ok()) return false;
  std::vector<uint8_t> chunk(64 * 1024);
  int64_t at = static_cast<int64_t>(FIDO_HEADER_SIZE + bodyRead);
  bool ends = false;
  for (;;) {
    size_t got = 0;
    if (!dosReadAt(file, at, chunk.data(), chunk.size(), got).ok() || got == 0) break;
    if (std::memchr(chunk.data(), 0, got)) {
      ends = true;
      break;
    }
    at += static_cast<int64_t>(got);
  }
  dosCloseQuietly(file);
  return ends;
}

bool isZeroFilled(const uint8_t* header, size_t headerSize, const uint8_t* body, size_t bodyRead) {
  auto zero = [](uint8_t b) { return b == 0; };
  return std::all_of(header, header + headerSize, zero) && std::all_of(body, body + bodyRead, zero);
}

bool isBeingWritten(const std::string& dosPath) {
  DosFile file;
  if (!dosOpen(file, dosPath, OpenAccess::ReadOnly).ok()) return true;
  int64_t size = 0, modified = 0;
  bool looked = dosFileState(file, size, modified).ok();
  dosCloseQuietly(file);
  if (!looked) return true;
  int64_t wait = static_cast<int64_t>(unfinishedWaitSeconds()) * 1000000000;
  return modified > dosClockNanos() - wait;
}

DosResult setAsideDamaged(const std::string& holding, const std::string& fileName, int number,
                          std::string& asName) {
  std::string from = holding + fileName;
  DosResult renamed;
  for (int k = 0; k <= 9; ++k) {
    asName = std::to_string(number) + (k == 0 ? ".BAD" : ".BA" + std::to_string(k));
    renamed = dosRename(from, holding + asName);
    // The new name on the disk before the mark passes the number: a rename
    // a power cut undid would leave the damaged N.MSG below the mark, where
    // the next TOSS never looks and an echo utility takes it.
    if (renamed.ok()) return dosSyncDirectory(holding);
    // Refused because the name is taken: the next one.
    uint8_t attributes = 0;
    if (!dosGetAttributes(holding + asName, attributes).ok()) return renamed;
  }
  return renamed;
}
