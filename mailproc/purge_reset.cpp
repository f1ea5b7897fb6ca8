// PURGE and RESET, the housekeeping of the holding directories. PURGE
// deletes the messages once the mailer has taken them and sets the mark
// back to its start; RESET sets the mark to the highest message present.
// Both keep 1.MSG of an EchoMail area in step with the mark, for the other
// EchoMail programs that read it there.
#include <algorithm>
#include <string>

#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/fido_message.h"
#include "mailproc/functions.h"
#include "mailproc/run_fault.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/io_check.h"
#include "platform/screen.h"

namespace {

struct PurgeTotals {
  int deleted = 0;
  int found = 0;
};

void storeMark(MailRun& run, AreaContext& area, int mark) {
  area.mark = static_cast<int16_t>(mark);
  saveMarkOrReport(run, area);
  if (area.type == AREA_ECHOMAIL) writeMarkMessage(area.holding, area.mark);
}

void purgeArea(MailRun& run, AreaContext& area, PurgeTotals& totals) {
  beginAreaLine(run, area, "Purged: ");
  int found = 0, deleted = 0;
  bool listed = false;
  for (const HoldingMessage& message : listHoldingForArea(run, area, listed)) {
    ++found;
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
  endAreaLine(run, "%d of %d messages\r\n", deleted, found);
  logArea(run, "Purge - %s: %d of %d messages", deleted, area.name.c_str(), deleted, found);
  if (listed) storeMark(run, area, startingMark(area));
  totals.deleted += deleted;
  totals.found += found;
}

void resetArea(MailRun& run, AreaContext& area, int& reset) {
  beginAreaLine(run, area, "Reset: ");
  int mark = startingMark(area);
  bool listed = false;
  for (const HoldingMessage& message : listHoldingForArea(run, area, listed)) {
    if (message.number <= MAX_MESSAGE_NUMBER) mark = std::max<int>(mark, message.number);
  }
  if (listed) storeMark(run, area, mark);
  if (!run.options.quiet) {
    endAreaLine(run, "Message #%d\r\n", mark);
    clearToEndOfLine();
  }
  logAreaAlways(run, "Reset - %s: Message #%d", area.name.c_str(), mark);
  ++reset;
}

}  // namespace

void purgeHolding(MailRun& run) {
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
