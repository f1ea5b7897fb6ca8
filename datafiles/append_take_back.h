// Taking an append back out of a message base: one way for a write that
// failed while the run goes on and for a step that a run cut short left
// in DOVRECAL.JNL.
//
// An append claims its place before it writes (journal.h, rule 2): its
// bytes go into [brdStart, brdEnd) of the .BRD, its index records over
// free slots inside the .MIX from firstSlot on, and behind the .MIX's
// records from mixStart up to mixEnd. Whatever part of that reached the
// files is taken back without touching anything another program (the
// BBS) put there: a record is ours when it lies in the claimed slots and
// its header position lies in our bytes; the .BRD is cut back only while
// it ends within our bytes, the records behind the .MIX cut off only while
// none lies beyond the claim, and each of ours freed otherwise.
#pragma once

#include <cstdint>

#include "datafiles/message_base.h"

struct AppendSpan {
  uint32_t brdStart = 0;
  uint32_t brdEnd = 0;
  uint32_t mixStart = 0;
  uint32_t mixEnd = 0;
  uint32_t firstSlot = 0;
};

// Takes back what of the span reached the files; the files are not
// committed here. The failure names the file that could not be read or
// written.
DosResult takeBackAppend(MessageBase& base, const AppendSpan& span);
