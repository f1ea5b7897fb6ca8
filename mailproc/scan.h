// SCAN and PACK, the export of the messages that BBS users wrote for
// sending.
#pragma once

#include <cstdint>

#include "datafiles/message_base.h"
#include "mailproc/area_walk.h"
#include "mailproc/mail_run.h"
#include "mailproc/waiting_inbound.h"

void scanOutbound(MailRun& run, bool pack);

// Writes the message of the index record at position as holding + number
// + ".MSG", a file that gets its name only once it is whole (so the echo
// utility never packs a part of it), the step recorded in the journal
// before. Where a file holds that name already, the next free number is
// taken: number says the one written. False when the file could not be
// created, written whole or named, or the message's header could not be
// read from the .BRD: the fault is reported (console and log), the partial
// file removed, and the caller leaves the record unmarked so that the next
// SCAN sends it.
// keeping, when given, is the area's record of inbound waiting below its
// exports (waiting_inbound.h): the export is added to it and stored before
// the file gets its name.
bool exportMessage(MailRun& run, const AreaContext& area, MessageBase& base,
                   const IndexRecord& index, uint32_t position, int& number,
                   WaitingInbound* keeping = nullptr);

// The status of a message once exported: MIX_DONE set, and MIX_LIVE
// cleared in an XMail area that is no XBase unless MIX_KEEP is set.
uint8_t sentStatus(const AreaContext& area, uint8_t status);
