// How a run finishes or undoes a step that the last run left in
// DOVRECAL.JNL (journal.h): each kind of step by its own rule, ending
// through storeAreaEnd. The step itself is cleared by the caller.
#pragma once

#include <optional>

#include "mailproc/area_walk.h"
#include "mailproc/journal.h"
#include "mailproc/mail_run.h"

// Finishes or undoes step in area (read afresh from BOARDS.DAT); the fault
// that stopped it otherwise.
std::optional<AreaFault> replayStep(MailRun& run, AreaContext& area, const JournalStep& step);
