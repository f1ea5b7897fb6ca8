// SCAN: every message of a selected area's base that the BBS marked for
// sending (MIX_LIVE set, MIX_DONE and MIX_HELD clear) becomes a new *.MSG
// in the holding directory, numbered after the highest one there, and is
// marked as sent. The exports of an area go out under one step of the
// journal, each written without a name and named when whole; then all of
// them are put on the disk in one round, and only then marked as sent
// (journal.h, rule 7). One that could not be written stays sendable for
// the next SCAN.
#include "mailproc/scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mailproc/area_end.h"
#include "mailproc/area_report.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/export_message.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/holding_directory.h"
#include "mailproc/journal.h"
#include "mailproc/run_command.h"
#include "mailproc/run_fault.h"
#include "mailproc/waiting_inbound.h"
#include "platform/ascii.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_open.h"
#include "platform/dos_sync.h"
#include "platform/dos_unlisted.h"

namespace {

// Exports written before the disk is given them to take in the background.
constexpr size_t EXPORTS_AHEAD_OF_THE_DISK = 1000;

struct ScanState {
  int exported = 0;
  int examined = 0;
  bool echoActivity = false;
  bool groupActivity = false;
};

void setActivity(const AreaContext& area, ScanState& state) {
  if (area.type == AREA_ECHOMAIL) {
    state.echoActivity = true;
  } else {
    state.groupActivity = true;
  }
}

enum class ExportAttempt { Exported, NameTaken, Failed };

// Whether the refusal was of the name of message number because an entry
// holds it on the host: a file, a directory, a link that leads nowhere.
bool nameTaken(int number, const DosResult& refusal) {
  const std::string& host = refusal.hostPath;
  size_t slash = host.rfind('/');
  std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  // A refusal of anything but the name itself (a holding path so long or
  // damaged that no name is left in it) is no name taken.
  if (!sameNameIgnoringCase(name, std::to_string(number) + ".MSG")) return false;
  struct stat entry;
  return lstat(host.c_str(), &entry) == 0;
}

// Writes the export as holding + number + ".MSG", a file that gets its
// name only once it is whole (so the echo utility never packs a part of
// it).
ExportAttempt exportAs(MailRun& run, const AreaContext& area, const BuiltExport& built, int number,
                       WaitingInbound* keeping) {
  std::string path = fidoMessageName(area.holding, number);
  DosFile file;
  // No entry of the area's listing holds the name in any spelling (the
  // caller passes over the numbers taken), so the file is made without a
  // search of the directory.
  if (DosResult created = dosCreateUnlisted(file, path); !created.ok()) {
    if (nameTaken(number, created)) return ExportAttempt::NameTaken;
    reportAreaFault(run, formatMessage("Could not create %s", path.c_str()), created);
    return ExportAttempt::Failed;
  }
  if (keeping) {
    // Known as ours before it can be seen, so that TOSS never takes it for
    // inbound.
    keeping->exports.push_back(
        ownExportOf(number, built.header.data(), built.body, built.bodyLength));
    if (DosResult kept = saveWaitingInbound(area, *keeping); !kept.ok()) {
      keeping->exports.pop_back();
      dosDiscard(file);
      reportAreaFault(run, formatMessage("Could not store %sWAITING.MRK", area.holding.c_str()),
                      kept);
      return ExportAttempt::Failed;
    }
  }
  size_t written = 0;
  DosResult wrote = dosWriteAll(
      file, {{built.header.data(), built.header.size()}, {built.body, built.bodyLength}}, written);
  DosResult named = wrote.ok() ? dosPublish(file) : wrote;
  DosResult closed = dosClose(file);
  if (named.ok() && closed.ok()) return ExportAttempt::Exported;
  if (named.ok()) {
    ignoreFailure(dosDelete(path));
  } else {
    dosDiscard(file);
  }
  // A file of that name that came after the listing (the mailer's, a
  // hidden one, the high-water message of a type the listing passes
  // over): the caller takes the next number.
  if (wrote.ok() && !named.ok() && nameTaken(number, named)) return ExportAttempt::NameTaken;
  reportAreaFault(
      run,
      formatMessage(wrote.ok() ? "Could not create %s" : "Error occurred while writing %s",
                    path.c_str()),
      !named.ok() ? named : closed);
  return ExportAttempt::Failed;
}

// Exports the message of index as number, or where an entry holds that
// name already, in any spelling, as the next free number (number says the
// one written). taken: the numbers whose names the area's listing held, in
// ascending order (listHoldingDirectory). False
// when the file could not be created, written whole or named, or the
// message's header could not be read from the .BRD: the fault is
// reported, the partial file removed, and the record stays sendable.
// keeping, when given, is the area's record of inbound waiting below its
// exports (waiting_inbound.h): the export is added to it and stored before
// the file gets its name.
bool exportMessage(MailRun& run, const AreaContext& area, MessageBase& base,
                   const IndexRecord& index, const std::vector<int32_t>& taken, int& number,
                   WaitingInbound* keeping) {
  BuiltExport built;
  DosResult cause;
  if (!buildExport(run, area, base, index, built, cause)) {
    // An empty *.MSG would hand the mailer nothing and mark the message as
    // sent: the record stays for the sysop to look at and the next SCAN.
    reportAreaFault(run, formatMessage("Error occurred while reading %s.BRD", area.name.c_str()),
                    cause);
    return false;
  }
  for (;; ++number) {
    // A name that another entry holds in another case is one name to DOS:
    // made beside it, the export would be a second entry of that name.
    ExportAttempt attempt = std::binary_search(taken.begin(), taken.end(), number)
                                ? ExportAttempt::NameTaken
                                : exportAs(run, area, built, number, keeping);
    if (attempt != ExportAttempt::NameTaken) return attempt == ExportAttempt::Exported;
    if (number >= MAX_MESSAGE_NUMBER) {
      reportAreaFault(run, formatMessage("No message numbers left in %s", area.holding.c_str()),
                      DosResult{});
      return false;
    }
  }
}

struct Exported {
  uint32_t position;
  IndexRecord index;
};

// The round of an area's exports: all of them on the disk, their names
// with them, then each marked sent. False (reported) when the round or a
// mark failed: the step stays, for the next run to mark what is whole.
bool markExported(MailRun& run, const AreaContext& area, MessageBase& base,
                  const std::vector<Exported>& exported) {
  if (DosResult synced = dosSyncFileSystem(area.holding); !synced.ok()) {
    reportAreaFault(run,
                    formatMessage("Could not put the exports of %s on the disk", area.name.c_str()),
                    synced);
    return false;
  }
  for (const Exported& sent : exported) {
    if (DosResult marked = rewriteIndexRecord(base, sent.position, sent.index); !marked.ok()) {
      reportAreaFault(run, formatMessage("Error occurred while writing %s.MIX", area.name.c_str()),
                      marked);
      return false;
    }
  }
  return true;
}

void scanArea(MailRun& run, AreaContext& area, ScanState& scan) {
  if (isAreaHeld(run, area)) {
    reportHeldArea(run, area);
    return;
  }
  beginAreaLine(run, area, "Outbound: ");
  int mark = startingMark(area);
  bool listed = false;
  std::vector<int32_t> taken;
  std::vector<HoldingMessage> messages = listHoldingForArea(run, area, listed, nullptr, &taken);
  for (const HoldingMessage& message : messages) {
    setActivity(area, scan);
    if (message.number <= MAX_MESSAGE_NUMBER) mark = std::max<int>(mark, message.number);
  }
  // Inbound waiting to be tossed: the mark TOSS goes on from is kept
  // (waiting_inbound.h) before this scan's mark passes over it.
  WaitingInbound waiting;
  bool keeping = listed && beginKeepingWaitingInbound(area, messages, waiting);
  if (keeping) {
    if (DosResult kept = saveWaitingInbound(area, waiting); !kept.ok()) {
      reportAreaFault(run, formatMessage("Could not store %sWAITING.MRK", area.holding.c_str()),
                      kept);
      listed = false;  // nothing is exported or marked here this time
    }
  }
  int lastWritten = mark;
  int examined = 0;
  std::vector<Exported> exported;
  MessageBase base;
  // Nothing can be exported into a holding directory that cannot be listed.
  DosResult openedBase = listed ? openMessageBase(base, run.msgsPath, area.name) : DosResult{};
  bool opened = listed && openedBase.ok();
  if (!openedBase.ok()) {
    AreaFault fault = baseNotOpened(run, area, openedBase);
    reportAreaFault(run, fault.text, fault.cause);
  }
  bool held = false;
  if (opened) {
    bool numbersLeft = true;
    IndexWalk walk;
    IndexRecord index;
    uint32_t current = 0;
    while (walkIndex(base, walk, index, current)) {
      if (isFreeSlot(index)) continue;
      uint8_t status = indexStatus(index);
      bool sendable = isSendable(status);
      if (sendable && numbersLeft && mark >= MAX_MESSAGE_NUMBER) {
        reportAreaFault(run, formatMessage("No message numbers left in %s", area.holding.c_str()),
                        DosResult{});
        numbersLeft = false;
      }
      if (sendable && numbersLeft && !holdsStep(run)) {
        ExportStep step{{area.recordIndex, area.name},
                        static_cast<int16_t>(mark),
                        current,
                        static_cast<int16_t>(mark + 1)};
        if (DosResult recorded = writeStep(run, step); !recorded.ok()) {
          reportAreaFault(run, "Error occurred while writing DOVRECAL.JNL", recorded);
          numbersLeft = false;
        }
      }
      if (sendable && numbersLeft) {
        ++mark;
        setActivity(area, scan);
        showProgress(run, "#%d --> %d.MSG", examined + 1, mark);
        int tried = mark;
        if (exportMessage(run, area, base, index, taken, mark, keeping ? &waiting : nullptr)) {
          // Written under the next free number: the progress says which.
          if (mark != tried) showProgress(run, "#%d --> %d.MSG", examined + 1, mark);
          lastWritten = mark;
          setIndexStatus(index, sentStatus(area, status));
          exported.push_back({current, index});
          // The disk takes the round's files while more are written.
          if (exported.size() % EXPORTS_AHEAD_OF_THE_DISK == 0)
            dosStartSyncFileSystem(area.holding);
        }
      }
      ++examined;
    }
    if (!exported.empty() && !markExported(run, area, base, exported)) {
      holdArea(run, area, "its exports could not be marked as sent");
      held = true;
    }
  }
  area.mark = static_cast<int16_t>(lastWritten);
  if (!held) {
    AreaEnd end;
    end.base = opened ? &base : nullptr;
    end.mark = listed;
    finishArea(run, area, end);
  }
  closeMessageBase(base);
  endAreaLine(run, "%d of %d messages\r\n", static_cast<int>(exported.size()), examined);
  logArea(run, "Outbound - %s: %d of %d messages", static_cast<int>(exported.size()),
          area.name.c_str(), static_cast<int>(exported.size()), examined);
  scan.exported += static_cast<int>(exported.size());
  scan.examined += examined;
}

}  // namespace

namespace {

// The echo and group utilities take the exported files away: a mark left
// at the last exported number then lies above every file present, and the
// mailer numbers its next files after the highest one present, below the
// mark, where TOSS would never reach them. So once a scan command has run,
// each area's mark comes down to the highest message still there (or the
// starting mark): our files that stay are still at or below it.
void lowerMarksToTheFilesLeft(MailRun& run) {
  rewindAreas(run);
  AreaContext area;
  while (readNextArea(run, area)) {
    if (!isAreaSelected(run.options, area) || isAreaHeld(run, area)) continue;
    int highest = startingMark(area);
    for (const HoldingMessage& message : listHoldingDirectory(area))
      if (message.number <= MAX_MESSAGE_NUMBER) highest = std::max<int>(highest, message.number);
    loadMark(area);
    if (area.mark <= highest) continue;
    area.mark = static_cast<int16_t>(highest);
    ignoreFailure(saveMark(area));
  }
}

}  // namespace

void scanOutbound(MailRun& run, bool pack) {
  ScanState scan;
  runFunctionFrame(run, "Scanning for outbound messages...\r\n",
                   [&run, &scan](AreaContext& area) { scanArea(run, area, scan); });
  finishFunction(run, "Outbound totals: %d of %d scanned messages\r\n",
                 "Outbound - Totals: %d of %d scanned messages", scan.exported, scan.examined);
  const MailOptions& o = run.options;
  bool handedOver = false;
  if (!o.xmailOnly && (scan.echoActivity || o.forceCommands)) {
    runCommand(run, o.echoScanCommand);
    handedOver = handedOver || !o.echoScanCommand.empty();
  }
  if (!o.echoMailOnly && (scan.groupActivity || o.forceCommands)) {
    runCommand(run, o.groupScanCommand);
    handedOver = handedOver || !o.groupScanCommand.empty();
  }
  if (!o.echoMailOnly && pack) {
    runCommand(run, o.groupPackCommand);
    handedOver = handedOver || !o.groupPackCommand.empty();
  }
  if (handedOver) lowerMarksToTheFilesLeft(run);
}
