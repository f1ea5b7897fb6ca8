// The *.MSG files of an area's holding directory, and HI-WATER.MRK, the
// two-byte mark of the highest message number DOVRECAL has dealt with
// there.
#include <strings.h>

#include <cctype>

#include "datafiles/bytes.h"
#include "mailproc/area_walk.h"
#include "platform/dos_files.h"
#include "platform/io_check.h"

namespace {
constexpr int32_t NUMBER_CEILING = 999999999;

int32_t leadingNumber(const std::string& name) {
  int32_t number = 0;
  for (char c : name) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    number = number > NUMBER_CEILING / 10 ? NUMBER_CEILING : number * 10 + (c - '0');
  }
  return number;
}

std::string markPath(const AreaContext& context) {
  return context.holding + "HI-WATER.MRK";
}
}  // namespace

std::vector<HoldingMessage> listHoldingDirectory(const AreaContext& context) {
  std::vector<HoldingMessage> messages;
  DosFindState state;
  DosDirEntry entry;
  // Ordinary files only: read-only and archive ones are admitted, hidden
  // and system files and directories are not.
  for (bool found =
           dosFindFirst(context.holding + "*.MSG", ATTR_READ_ONLY | ATTR_ARCHIVE, state, entry)
               .ok();
       found; found = dosFindNext(state, entry).ok()) {
    // 1.MSG is the high-water message of an EchoMail area (and of any
    // other type but XMail), not a message.
    if (context.type != AREA_XMAIL && strcasecmp(entry.name.c_str(), "1.MSG") == 0) continue;
    messages.push_back(HoldingMessage{entry.name, leadingNumber(entry.name)});
  }
  return messages;
}

int32_t highestMessageNumber(const std::vector<HoldingMessage>& messages) {
  int32_t highest = 0;
  for (const auto& message : messages) highest = std::max(highest, message.number);
  return highest;
}

void loadMark(AreaContext& context) {
  context.mark = startingMark(context);
  DosFile file;
  if (!dosOpen(file, markPath(context), OpenAccess::ReadOnly).ok()) return;
  uint8_t bytes[2];
  size_t got = 0;
  // A mark file of fewer than two bytes holds no mark: the area starts
  // from its starting mark, as if the file were missing.
  if (dosRead(file, bytes, sizeof bytes, got).ok() && got == sizeof bytes)
    context.mark = getInteger(bytes, 0);
  dosCloseQuietly(file);
}

bool saveMark(const AreaContext& context) {
  DosFile file;
  bool created = false;
  if (!dosOpen(file, markPath(context), OpenAccess::ReadWrite).ok()) {
    if (!dosCreate(file, markPath(context)).ok()) return false;
    created = true;
  }
  uint8_t bytes[2];
  putInteger(bytes, 0, context.mark);
  size_t written = 0;
  bool whole = dosWrite(file, bytes, sizeof bytes, written).ok() && written == sizeof bytes;
  bool closed = dosClose(file).ok();
  if (!whole && created) ignoreFailure(dosDelete(markPath(context)));
  return whole && closed;
}
