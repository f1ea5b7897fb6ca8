// One message that a user of this system wrote, put into an area's message
// base as surely as TOSS stores a message: under DOVRECAL.JNL, one APPEND
// step of one message (journal.h), the base on the disk before BOARDS.DAT's
// next serial and before the step is cleared. A run cut short at any
// instant leaves the message stored once or not at all (the next DOVRECAL
// run, or the next post to the area, takes back what reached the files).
//
// The caller holds DOVRECAL's lock (run_lock.h) for the whole call, so no
// DOVRECAL run works on the bases meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "datafiles/bytes.h"
#include "datafiles/message_base.h"
#include "mailproc/journal.h"

struct LocalPost {
  // As STATUS.DAT stores them, each with its backslash.
  std::string dataPath;
  std::string msgsPath;
  // The area's record in BOARDS.DAT, and its name (fileName, upper case)
  // as the caller found it there: a record that no longer has that name
  // is refused.
  int32_t recordIndex = 0;
  std::string areaName;
  // The message: its header (textOffset and textLength are set here), its
  // text as line records, and its index record as the caller wants it
  // (for sending: status MIX_LIVE; headerOffset and serial are set here).
  MessageHeaderRecord header;
  Bytes text;
  IndexRecord index;
};

struct PostedMessage {
  uint32_t serial = 0;
  uint32_t slot = 0;  // the index position of its record
  uint32_t headerOffset = 0;
};

// Appends the message: over the first free slot of the .MIX or at its
// end, with the area's next serial, which then goes on in BOARDS.DAT. A
// step the journal holds for the area is finished first. nullopt when the
// message is stored and on the disk; otherwise the fault (the text to show
// and the file that failed), and nothing of the message is left stored.
std::optional<AreaFault> postLocalMessage(LocalPost& post, PostedMessage& posted);
