// TOSS, the import of inbound FidoNet messages, and the parts of it that
// tests reach on their own. The four functions of DOVRECAL run in this
// order whatever the order of the words on the command line: TOSS, SCAN
// (with PACK), PURGE, RESET.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mailproc/area_walk.h"
#include "mailproc/mail_run.h"

void tossInbound(MailRun& run);

// At most this many body bytes of a *.MSG are tossed.
constexpr size_t MAX_BODY_LENGTH = 16383;

// Whether a rule of DOVRECAL.DEL drops the message with this *.MSG header
// in the area: the first rule of the area (or of "*ALL*") whose name
// matches the sender (FROM, BOTH) or the recipient (TO, BOTH).
bool isDeleted(const MailRun& run, const AreaContext& area, const uint8_t* fidoHeader);
