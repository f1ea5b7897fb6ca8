// The four functions as bare frames: each runs its commands at their
// points, walks the selected areas, shows and logs each area with nothing
// handled, and writes its totals. They stand until the functions proper
// take their place.
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/functions.h"
#include "mailproc/mail_options.h"
#include "mailproc/run_command.h"

namespace {
// The two activity flags record whether an area of their kind held at least one listed message;
// scanOutbound reads them to choose its commands.
struct Counts {
  int handled = 0;
  int found = 0;
  bool echoActivity = false;
  bool groupActivity = false;
};

// The walk adds to the caller's totals by reference, so they are complete only once
// runFunctionFrame has returned.
void frameOnly(const char* heading, const char* label, const char* areaLog, Counts& totals) {
  runFunctionFrame(heading, [&](AreaContext& area) {
    int found = static_cast<int>(listHoldingDirectory(area).size());
    beginAreaLine(area, label);
    endAreaLine("%d of %d messages\r\n", 0, found);
    logArea(areaLog, 0, area.name.c_str(), 0, found);
    totals.found += found;
    // Every type but AREA_ECHOMAIL counts as group activity. The flag is only ever set, so a later
    // empty area cannot undo it.
    if (found > 0) (area.type == AREA_ECHOMAIL ? totals.echoActivity : totals.groupActivity) = true;
  });
}
}  // namespace

void tossInbound() {
  // The toss commands run ahead of the walk, so that message files they leave in the holding
  // directories are counted in it.
  if (!mailOptions.xmailOnly) runCommand(mailOptions.echoTossCommand);
  if (!mailOptions.echoMailOnly) runCommand(mailOptions.groupTossCommand);
  Counts totals;
  frameOnly("Tossing inbound messages...\r\n", "Inbound: ", "Inbound - %s: %d of %d messages",
            totals);
  finishFunction("Inbound totals: %d of %d messages tossed\r\n",
                 "Inbound - Totals: %d of %d messages tossed", totals.handled, totals.found);
}

void scanOutbound(bool pack) {
  Counts totals;
  frameOnly("Scanning for outbound messages...\r\n",
            "Outbound: ", "Outbound - %s: %d of %d messages", totals);
  finishFunction("Outbound totals: %d of %d scanned messages\r\n",
                 "Outbound - Totals: %d of %d scanned messages", totals.handled, totals.found);
  const MailOptions& o = mailOptions;
  // The scan commands must follow the walk, which settles the flags. With 3 messages in an
  // EchoMail area and none elsewhere, only echoScanCommand runs, unless forceCommands is set.
  if (!o.xmailOnly && (totals.echoActivity || o.forceCommands)) runCommand(o.echoScanCommand);
  if (!o.echoMailOnly && (totals.groupActivity || o.forceCommands)) runCommand(o.groupScanCommand);
  // Packing depends on neither activity nor forceCommands, and comes after the group scan.
  if (!o.echoMailOnly && pack) runCommand(o.groupPackCommand);
}

void purgeHolding() {
  Counts totals;
  frameOnly("Purging messages...\r\n", "Purged: ", "Purge - %s: %d of %d messages", totals);
  finishFunction("Purge totals: %d of %d messages purged\r\n",
                 "Purge - Totals: %d of %d messages purged", totals.handled, totals.found);
}

void resetMarks() {
  int reset = 0;
  runFunctionFrame("Resetting high-water marks...\r\n", [&](AreaContext& area) {
    // Fills area.mark before it is shown; an area with no readable HI-WATER.MRK gets its starting
    // mark.
    loadMark(area);
    beginAreaLine(area, "Reset: ");
    endAreaLine("Message #%d\r\n", area.mark);
    logAreaAlways("Reset - %s: Message #%d", area.name.c_str(), area.mark);
    ++reset;
  });
  finishFunction("Reset totals: %d hi-water marks reset\r\n",
                 "Reset - Totals: %d hi-water marks reset", reset);
}
