// The *.MSG files of an area's holding directory, and HI-WATER.MRK, the
// two-byte mark of the highest message number DOVRECAL has dealt with
// there.
#include "mailproc/holding_directory.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "datafiles/bytes.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/run_fault.h"
#include "platform/ascii.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_sync.h"
#include "platform/drives.h"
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

constexpr const char* MARK_FILE = "HI-WATER.MRK";

// The mark's name in reports, and the name it is opened by.
std::string markPath(const AreaContext& context) {
  return context.holding + MARK_FILE;
}
std::string markOpenPath(const AreaContext& context) {
  return context.holding + (context.markSpelling.empty() ? MARK_FILE : context.markSpelling);
}

// The entry a lookup of name finds among names (in byte order): the one
// spelled so, else the first that matches without regard to case.
std::string lookedUp(const std::vector<std::string>& names, const std::string& name) {
  const std::string* first = nullptr;
  for (const std::string& entry : names) {
    if (entry == name) return entry;
    if (!first && sameNameIgnoringCase(entry, name)) first = &entry;
  }
  return first ? *first : std::string();
}
// The number N of a name that is N.MSG in some spelling, else 0.
int32_t messageNumberOfName(const std::string& name) {
  if (name.empty() || name[0] < '1' || name[0] > '9') return 0;
  int number = messageNumberFromName(name);
  return number > 0 && sameNameIgnoringCase(name, fidoMessageName("", number)) ? number : 0;
}
}  // namespace

std::vector<HoldingMessage> listHoldingDirectory(const AreaContext& context, DosResult* fault,
                                                 std::string* markSpelling,
                                                 std::vector<int32_t>* takenNumbers) {
  std::vector<HoldingMessage> messages;
  DosFindState state;
  DosDirEntry entry;
  // Ordinary files only: read-only and archive ones are admitted, hidden
  // and system files and directories are not. Only the names are wanted.
  DosResult first = dosFindFirst(context.holding + "*.MSG", ATTR_READ_ONLY | ATTR_ARCHIVE, state,
                                 entry, FindDetails::Names);
  if (fault) *fault = first.error == DOS_NO_MORE_FILES ? DosResult{} : first;
  for (bool found = first.ok(); found; found = dosFindNext(state, entry).ok()) {
    // 1.MSG is the high-water message of an EchoMail area (and of any
    // other type but XMail), not a message.
    if (context.type != AREA_XMAIL && strcasecmp(entry.name.c_str(), "1.MSG") == 0) continue;
    messages.push_back(HoldingMessage{entry.name, leadingNumber(entry.name)});
  }
  if (markSpelling) *markSpelling = lookedUp(state.names, MARK_FILE);
  if (takenNumbers) {
    takenNumbers->clear();
    for (const std::string& name : state.names)
      if (int32_t number = messageNumberOfName(name)) takenNumbers->push_back(number);
    std::sort(takenNumbers->begin(), takenNumbers->end());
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
  if (!dosOpen(file, markOpenPath(context), OpenAccess::ReadOnly).ok()) return;
  uint8_t bytes[2];
  size_t got = 0;
  // A mark file of fewer than two bytes holds no mark: the area starts
  // from its starting mark, as if the file were missing.
  if (dosRead(file, bytes, sizeof bytes, got).ok() && got == sizeof bytes)
    context.mark = getInteger(bytes, 0);
  dosCloseQuietly(file);
}

std::vector<HoldingMessage> listHoldingForArea(MailRun& run, const AreaContext& context,
                                               bool& listed, std::string* markSpelling,
                                               std::vector<int32_t>* takenNumbers) {
  DosResult fault;
  std::vector<HoldingMessage> messages =
      listHoldingDirectory(context, &fault, markSpelling, takenNumbers);
  listed = fault.ok();
  if (listed) return messages;
  struct stat info;
  const char* what = stat(fault.hostPath.c_str(), &info) != 0 ? "not found"
                     : !S_ISDIR(info.st_mode)                 ? "is not a directory"
                                                              : "cannot be read";
  reportAreaFault(run,
                  formatMessage("Holding directory %s %s (on the host %s)", context.holding.c_str(),
                                what, fault.hostPath.c_str()),
                  fault);
  return messages;
}

DosResult saveMark(const AreaContext& context) {
  DosFile file;
  bool created = false;
  DosResult opened = dosOpen(file, markOpenPath(context), OpenAccess::ReadWrite);
  if (!opened.ok() && opened.error != DOS_FILE_NOT_FOUND) return opened;
  if (!opened.ok()) {
    if (DosResult made = dosCreate(file, markPath(context)); !made.ok()) return made;
    created = true;
  }
  uint8_t bytes[2];
  putInteger(bytes, 0, context.mark);
  size_t written = 0;
  // On the disk before anything counts on it, and a new file's name with
  // it (journal.h, rule 4).
  DosResult wrote = dosWrite(file, bytes, sizeof bytes, written);
  if (wrote.ok()) wrote = dosCommit(file);
  if (wrote.ok() && created) wrote = dosSyncDirectoryOf(file);
  DosResult closed = dosClose(file);
  // A file this call created and could not fill is removed again, so that
  // it never holds a part of a mark.
  if (!wrote.ok() && created) ignoreFailure(dosDelete(markPath(context)));
  return wrote.ok() ? closed : wrote;
}

bool saveMarkOrReport(MailRun& run, const AreaContext& context) {
  DosResult saved = saveMark(context);
  if (saved.ok()) return true;
  reportAreaFault(run, formatMessage("Could not store the mark in %s", markPath(context).c_str()),
                  saved);
  return false;
}

bool saveMarkMessageOrReport(MailRun& run, const AreaContext& context) {
  if (context.type != AREA_ECHOMAIL) return true;
  DosResult written = writeMarkMessage(context.holding, context.mark);
  if (written.ok()) return true;
  reportAreaFault(run,
                  formatMessage("Error occurred while writing %s%s", context.holding.c_str(),
                                std::string(MARK_MESSAGE_NAME).c_str()),
                  written);
  return false;
}
