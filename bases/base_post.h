// talvenor-base post: one message appended to an area's base as the BBS
// writes a message for sending (MIX_LIVE alone: the next SCAN sends it),
// through the base's one write path (appendMessage's plan and write), so
// that DOVRECAL and a post never store a message two ways.
//
// The order, each step on the disk before the next begins:
//   1. DOVRECAL.LCK taken, as a DOVRECAL run takes it: a run and a post
//      take turns;
//   2. DOVRECAL.JNL must hold no step (a run cut short is finished by the
//      next DOVRECAL run first, which knows how);
//   3. the step, a TOSS step of the message at the .BRD's end and its
//      index slot with the area's next serial, the mark as it stands;
//   4. the message into the base, both files committed;
//   5. BOARDS.DAT's next serial moved on, committed;
//   6. the step cleared.
// Killed anywhere, the next DOVRECAL run replays step 3: the message is
// stored once with the serial counted, or taken back, serial and mark as
// they were. A write that fails before the message is whole takes it back
// at once and clears the step; after it is whole, the post is done (it
// reports what is left to the journal) and must not be tried again.
#pragma once

#include <cstdint>
#include <string>

#include "bases/base_site.h"
#include "datafiles/bytes.h"

struct PostRequest {
  std::string from, to, subject;  // CP437, within their fields
  Bytes text;                     // line records
};

struct PostOutcome {
  uint32_t number = 0;  // in the area, from 1
  uint32_t serial = 0;
  std::string warning;  // the message is stored; this was left undone
};

PostOutcome postMessage(const BoardSite& site, const BaseArea& area, const PostRequest& request);
