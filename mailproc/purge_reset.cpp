// PURGE and RESET, the housekeeping of the holding directories. PURGE
// deletes the messages once the mailer has taken them and sets the mark
// back to its start; RESET sets the mark to the highest message present.
// Both keep 1.MSG of an EchoMail area in step with the mark, for the other
// EchoMail programs that read it there.
#include "mailproc/purge_reset.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mailproc/area_end.h"
#include "mailproc/area_report.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/holding_directory.h"
#include "mailproc/journal.h"
#include "mailproc/run_fault.h"
#include "mailproc/waiting_inbound.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_sync.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

struct PurgeTotals {
  int deleted = 0;
  int found = 0;
};

// The mark stored (and 1.MSG with it) through the area's end, which
// clears the area's step when it has one.
bool storeMark(MailRun& run, AreaContext& area, int mark) {
  area.mark = static_cast<int16_t>(mark);
  AreaEnd end;
  end.mark = true;
  end.markMessage = true;
  return finishArea(run, area, end);
}

// Deletions and renames in the holding directory on the disk (journal.h,
// rule 8); false (reported) when they could not be.
bool syncHolding(MailRun& run, const AreaContext& area) {
  DosResult synced = dosSyncDirectory(area.holding);
  if (synced.ok()) return true;
  reportAreaFault(run, formatMessage("Could not sync %s", area.holding.c_str()), synced);
  return false;
}

// The inbound files this run's TOSS left untossed in the area.
const UntossedMessages* untossedIn(const MailRun& run, const AreaContext& area) {
  for (const UntossedMessages& left : run.untossed)
    if (left.recordIndex == area.recordIndex && left.through > left.after) return &left;
  return nullptr;
}

// The last message of the directory goes last, by a rename out of the
// *.MSG names before the mark goes back and the file itself: while the
// others are deleted the mark stands at its number, so a cut at any
// instant leaves no old message above the mark (tossed again) and the
// mailer's next files numbered above the highest left, not below it. The
// deletions and the rename each reach the disk before the mark goes back.
bool purgeLast(MailRun& run, AreaContext& area, const HoldingMessage& last, int16_t finalMark,
               bool recorded) {
  std::string pending = pendingMessageName(area.holding, last.number);
  auto deleteReported = [&run, &area, &last](const std::string& dosPath) {
    DosResult removed = dosDelete(dosPath);
    if (removed.ok()) return true;
    reportAreaFault(
        run, formatMessage("Could not delete %s%s", area.holding.c_str(), last.fileName.c_str()),
        removed);
    return false;
  };
  // The deletions on the disk before the rename that says they are done.
  if (recorded && !syncHolding(run, area)) {
    holdArea(run, area, "its purge could not be finished");
    return false;
  }
  if (!recorded || !dosRename(area.holding + last.fileName, pending).ok()) {
    bool deleted = deleteReported(area.holding + last.fileName);
    if (syncHolding(run, area)) storeMark(run, area, finalMark);
    return deleted;
  }
  // Without the rename on the disk, or the mark back at its start, the
  // step stays for the next run to finish.
  if (!syncHolding(run, area) || !storeMark(run, area, finalMark)) {
    holdArea(run, area, "its purge could not be finished");
    return false;
  }
  return deleteReported(pending);
}

// The message PURGE deletes last: the highest numbered one that TOSS can
// reach. None when this run's TOSS left messages in the area, whose mark
// then goes back below them (they lie below exported numbers, so no one
// mark keeps both right while the purge is under way).
const HoldingMessage* lastToPurge(const std::vector<HoldingMessage>& messages,
                                  const UntossedMessages* left) {
  const HoldingMessage* last = nullptr;
  if (left) return last;
  for (const HoldingMessage& message : messages) {
    if (message.number > 0 && message.number <= MAX_MESSAGE_NUMBER &&
        (!last || message.number > last->number))
      last = &message;
  }
  return last;
}

// Before a file is deleted anywhere, each area's mark goes to the last
// message PURGE will delete there: SCAN left it at the last exported
// number, above the files the echo utility has taken away since, and a
// kill before PURGE reached the area would leave it there, above the
// mailer's next files (numbered after the highest one present).
void markEachAreaAtItsLastMessage(MailRun& run) {
  rewindAreas(run);
  AreaContext area;
  while (readNextArea(run, area)) {
    if (!isAreaSelected(run.options, area) || isAreaHeld(run, area)) continue;
    std::vector<HoldingMessage> messages = listHoldingDirectory(area);
    const HoldingMessage* last = lastToPurge(messages, untossedIn(run, area));
    if (!last) continue;
    area.mark = static_cast<int16_t>(last->number);
    ignoreFailure(saveMark(area));
  }
}

void purgeArea(MailRun& run, AreaContext& area, PurgeTotals& totals) {
  if (isAreaHeld(run, area)) {
    reportHeldArea(run, area);
    return;
  }
  beginAreaLine(run, area, "Purged: ");
  int found = 0, deleted = 0;
  bool listed = false;
  std::vector<HoldingMessage> messages = listHoldingForArea(run, area, listed);
  const UntossedMessages* left = untossedIn(run, area);
  int16_t finalMark = startingMark(area);
  // A message not yet in the base stays, and the mark below it, for the
  // next TOSS.
  int kept = 0, keptLow = 0, keptHigh = 0;
  for (const HoldingMessage& message : messages) {
    if (left && message.number > left->after && message.number <= left->through) {
      if (kept++ == 0 || message.number < keptLow) keptLow = message.number;
      keptHigh = std::max(keptHigh, message.number);
    }
  }
  if (kept) finalMark = static_cast<int16_t>(left->after);
  const HoldingMessage* last = lastToPurge(messages, left);
  // The step first, so that a run cut short among the deletions has the
  // next one finish them. A read-only last message cannot be deleted, so
  // it keeps its name and the purge its plain way.
  bool recorded = false;
  if (last) {
    uint8_t attributes = 0;
    bool readOnly = dosGetAttributes(area.holding + last->fileName, attributes).ok() &&
                    (attributes & ATTR_READ_ONLY);
    PurgeStep step{{area.recordIndex, area.name}, finalMark, static_cast<int16_t>(last->number)};
    recorded = !readOnly && writeStep(run, step).ok();
  }
  for (const HoldingMessage& message : messages) {
    ++found;
    if (left && message.number > left->after && message.number <= left->through) continue;
    if (&message == last) continue;
    showProgress(run, "%s", message.fileName.c_str());
    // By the name as listed: the file is found without a case-blind search.
    DosResult removed = dosDelete(area.holding + message.fileName);
    if (removed.ok()) {
      ++deleted;
    } else {
      reportAreaFault(
          run,
          formatMessage("Could not delete %s%s", area.holding.c_str(), message.fileName.c_str()),
          removed);
    }
  }
  if (last) {
    showProgress(run, "%s", last->fileName.c_str());
    if (purgeLast(run, area, *last, finalMark, recorded)) ++deleted;
  } else if (listed) {
    if (deleted == 0 || syncHolding(run, area)) storeMark(run, area, finalMark);
  }
  if (kept) {
    showAreaFault(run, formatMessage("Kept %d.MSG to %d.MSG in %s: not tossed into the base yet",
                                     keptLow, keptHigh, area.holding.c_str()));
  }
  endAreaLine(run, "%d of %d messages\r\n", deleted, found);
  logArea(run, "Purge - %s: %d of %d messages", deleted, area.name.c_str(), deleted, found);
  totals.deleted += deleted;
  totals.found += found;
}

void resetArea(MailRun& run, AreaContext& area, int& reset) {
  if (isAreaHeld(run, area)) {
    reportHeldArea(run, area);
    return;
  }
  beginAreaLine(run, area, "Reset: ");
  int mark = startingMark(area);
  bool listed = false;
  for (const HoldingMessage& message : listHoldingForArea(run, area, listed)) {
    if (message.number <= MAX_MESSAGE_NUMBER) mark = std::max<int>(mark, message.number);
  }
  if (listed && storeMark(run, area, mark)) forgetWaitingInbound(area);
  if (!run.options.quiet) {
    endAreaLine(run, "Message #%d\r\n", mark);
    clearToEndOfLine();
  }
  logAreaAlways(run, "Reset - %s: Message #%d", area.name.c_str(), mark);
  ++reset;
}

}  // namespace

void purgeHolding(MailRun& run) {
  keepWaitingInbound(run);
  markEachAreaAtItsLastMessage(run);
  PurgeTotals totals;
  runFunctionFrame(run, "Purging messages...\r\n",
                   [&run, &totals](AreaContext& area) { purgeArea(run, area, totals); });
  finishFunction(run, "Purge totals: %d of %d messages purged\r\n",
                 "Purge - Totals: %d of %d messages purged", totals.deleted, totals.found);
}

void resetMarks(MailRun& run) {
  int reset = 0;
  runFunctionFrame(run, "Resetting high-water marks...\r\n",
                   [&run, &reset](AreaContext& area) { resetArea(run, area, reset); });
  finishFunction(run, "Reset totals: %d hi-water marks reset\r\n",
                 "Reset - Totals: %d hi-water marks reset", reset);
}
