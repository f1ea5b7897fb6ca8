// SCAN and PACK, the export of the messages that BBS users wrote for
// sending (scanOutbound in functions.h).
#pragma once

#include <cstdint>

#include "datafiles/message_base.h"
#include "mailproc/area_walk.h"
#include "mailproc/mail_run.h"

// Writes the message of an index record as holding + number + ".MSG".
// False when the file could not be created or written whole, or the
// message's header could not be read from the .BRD: the fault is reported
// (console and log), the partial file removed, and the caller leaves the
// record unmarked so that the next SCAN sends it.
bool exportMessage(MailRun& run, const AreaContext& area, MessageBase& base,
                   const IndexRecord& index, int number);
