// One exported message as its *.MSG bytes: the FidoNet header and the body
// built from a message of the base, the same bytes every time for the same
// message, so that a run cut short can tell a file of its own, whole, from
// any other (journal.h, EXPORT).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "datafiles/message_base.h"
#include "mailproc/area_walk.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/mail_run.h"
#include "platform/dos_result.h"

struct BuiltExport {
  std::array<uint8_t, FIDO_HEADER_SIZE> header{};
  // In the run's work buffer, with the terminating zero byte.
  const uint8_t* body = nullptr;
  size_t bodyLength = 0;
  size_t size() const { return header.size() + bodyLength; }
};

// Builds the export of the message of index; false when its header cannot
// be read from the .BRD (cause says why).
bool buildExport(MailRun& run, const AreaContext& area, MessageBase& base, const IndexRecord& index,
                 BuiltExport& out, DosResult& cause);

// Whether bytes are the export out, byte for byte.
bool isExport(const BuiltExport& out, const Bytes& bytes);

// The status of a message once exported: MIX_DONE set, and MIX_LIVE
// cleared in an XMail area that is no XBase unless MIX_KEEP is set.
uint8_t sentStatus(const AreaContext& area, uint8_t status);
// Whether the BBS marked the message for sending: MIX_LIVE set, MIX_DONE
// and MIX_HELD clear.
bool isSendable(uint8_t status);
