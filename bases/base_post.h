// talvenor-base post: one message appended to an area's base as the BBS
// writes a message for sending (MIX_LIVE alone: the next SCAN sends it),
// through the base's one write path (appendMessage's plan and write), so
// that DOVRECAL and a post never store a message two ways.
//
// The message goes in as postLocalMessage (mailproc/local_post.h) puts
// it, under DOVRECAL.LCK taken as a DOVRECAL run takes it (a run and a
// post take turns): its APPEND step in DOVRECAL.JNL first, the base on
// the disk before BOARDS.DAT's next serial, and that before the step is
// cleared. A post that reports success has stored the message once; one
// that fails, or is killed, leaves it stored once or (after the next
// DOVRECAL run or post to the area) not at all.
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
};

PostOutcome postMessage(const BoardSite& site, const BaseArea& area, const PostRequest& request);
