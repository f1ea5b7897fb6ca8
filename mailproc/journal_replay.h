// How a run finishes or undoes the steps that the last run left in
// DOVRECAL.JNL (journal.h): each kind of step by its own rule, ending
// through storeAreaEnd, then the step cleared.
#pragma once

#include <optional>

#include "mailproc/area_walk.h"
#include "mailproc/journal.h"
#include "mailproc/mail_run.h"

// Opens (or creates) the journal and finishes or undoes the step of each
// slot. A step that cannot be finished is reported, and its area is held
// back for the run. A journal that cannot be opened is reported and the
// run goes on without it.
void openJournal(MailRun& run);
// The journal of a program that only appends (local_post.h): open, with
// the step of the area finished first. Other areas' steps are left for
// DOVRECAL.
std::optional<AreaFault> openJournalForArea(MailRun& run, AreaContext& area);

// Finishes or undoes step in area (read afresh from BOARDS.DAT); the fault
// that stopped it otherwise. The step is not cleared here.
std::optional<AreaFault> replayStep(MailRun& run, AreaContext& area, const JournalStep& step);
