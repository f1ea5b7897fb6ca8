// The end of an area, one way for TOSS, SCAN, PURGE, the journal's replay
// and a local message: the base on the disk, then the mark, then the area
// record (its next serial), then the area's step cleared, in the order of
// the rules in journal.h (3 to 6).
#pragma once

#include <optional>

#include "datafiles/message_base.h"
#include "mailproc/area_walk.h"
#include "mailproc/journal.h"
#include "mailproc/mail_run.h"

struct AreaEnd {
  // Committed first, with the MSGS directory when the base is new.
  MessageBase* base = nullptr;
  // area.mark stored; markMessage: 1.MSG of an EchoMail area with it.
  bool mark = false;
  bool markMessage = false;
  // area.record written back in its place (its next serial).
  bool record = false;
};

// What the end stores, without clearing the step; the first fault.
std::optional<AreaFault> storeAreaEnd(MailRun& run, AreaContext& area, const AreaEnd& end);
// storeAreaEnd, then the area's step cleared. A fault is reported (an
// area fault); the area's step, if it has one, then stays for the next
// run and the area is held back. False when the end could not be stored.
bool finishArea(MailRun& run, AreaContext& area, const AreaEnd& end);
