/*
 * Builds one message of a message base as the bytes of a *.MSG file, and decides which messages go
 * out and what status they have afterwards. buildExport reads the header record and text, has the
 * body built in the run's work buffer and then fills the FidoNet header; isExport compares a
 * file's bytes with that result. The body is only pointed to, so a BuiltExport is good until the
 * work buffer is used again. isSendable and sentStatus belong together: the MIX_DONE that the
 * second sets makes the first turn the message down.
 */
#include "mailproc/export_message.h"

#include <algorithm>
#include <string>

#include "datafiles/boards.h"
#include "mailproc/format/outbound_text.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/format/time_zone.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"

namespace {

// At most this much of a message's base text is exported.
constexpr uint32_t MAX_EXPORTED_TEXT = 16383;

OutboundTextRules outboundRules(const AreaContext& area, const IndexRecord& index) {
  uint8_t areaFlags = boardAreaFlags(area.record);
  OutboundTextRules rules;
  rules.echoMail = area.type == AREA_ECHOMAIL;
  rules.filter = boardTextFlags(area.record) & TF_FILTER;
  rules.markedLines = areaFlags & AF_MARKED_LINES;
  rules.taggedLines = areaFlags & AF_TAGGED_LINES;
  rules.centre = areaFlags & AF_CENTRE;
  rules.addOrigin = areaFlags & AF_ADD_ORIGIN;
  rules.zone = area.address.zone;
  rules.net = area.address.net;
  rules.node = area.address.node;
  rules.point = area.address.point;
  rules.origin = area.origin;
  // The serial comes from the posting time in the index and not from the clock, so a second build
  // of the same message gives the same bytes.
  rules.serial = msgidSerial(unpackPostedAt(getPostedAt(index.bytes.data(), INDEX_POSTED_AT)));
  return rules;
}

std::string cutName(std::string name) {
  // 35 characters and a zero byte fill the 36-byte name fields.
  if (name.size() > 35) name.resize(35);
  return name;
}

void fillFidoHeader(const AreaContext& area, const MessageHeaderRecord& base,
                    const IndexRecord& index, uint8_t* header) {
  const uint8_t* fields = base.bytes.data();
  bool filter = boardTextFlags(area.record) & TF_FILTER;
  bool altSender = boardTextFlags(area.record) & TF_ALT_SENDER;
  std::string subject = fromPString(fields, MSG_SUBJECT);
  std::string sender = cutName(fromPString(fields, altSender ? MSG_FROM_NAME_2 : MSG_FROM_NAME_3));
  std::string recipient = cutName(fromPString(fields, MSG_TO_NAME_1));
  // Only an empty recipient gets a default; an empty sender stays empty.
  if (recipient.empty()) recipient = "All";
  sender = filterText(filter, capitaliseName(sender));
  recipient = filterText(filter, capitaliseName(recipient));
  subject = filterText(filter, subject);

  // Fields not set below, such as replyTo and cost, go out as zero.
  std::fill_n(header, FIDO_HEADER_SIZE, 0);
  putFidoText(header, FIDO_FROM_USER_NAME, sender);
  putFidoText(header, FIDO_TO_USER_NAME, recipient);
  putFidoText(header, FIDO_SUBJECT, subject);
  DosDateTime posted = unpackPostedAt(getPostedAt(index.bytes.data(), INDEX_POSTED_AT));
  putFidoText(header, FIDO_DATE_TIME, formatFidoDate(posted));
  const NetworkAddress& address = area.address;
  // Origin and destination both get the area's own address.
  putInteger(header, FIDO_DEST_NODE, address.node);
  putInteger(header, FIDO_ORIG_NODE, address.node);
  putInteger(header, FIDO_ORIG_NET, address.net);
  putInteger(header, FIDO_DEST_NET, address.net);
  putInteger(header, FIDO_DEST_ZONE, address.zone);
  putInteger(header, FIDO_ORIG_ZONE, address.zone);
  putInteger(header, FIDO_DEST_POINT, address.point);
  putInteger(header, FIDO_ORIG_POINT, address.point);
  putWord(header, FIDO_ATTRIBUTE, FIDO_ATTR_LOCAL);
}

}  // namespace

bool buildExport(MailRun& run, const AreaContext& area, MessageBase& base, const IndexRecord& index,
                 BuiltExport& out, DosResult& cause) {
  // No buffer is cleared: the body is built with its zero byte, and only
  // its bytes go out.
  MessageHeaderRecord header;
  Bytes text;
  // A line record that begins before the limit is read whole.
  cause = readMessageForExport(base, indexHeaderOffset(index), MAX_EXPORTED_TEXT,
                               1 + MAX_LINE_CONTENT, header, text);
  if (!cause.ok()) return false;
  // A stated length of 20000 gives 16383, one of 500 gives 500. The text read may run past this
  // limit, because its last line record is read whole.
  uint32_t limit = std::min(headerTextLength(header), MAX_EXPORTED_TEXT);
  uint8_t* body = run.workBuffers.converted.get();
  size_t bodyLength = buildOutboundBody(outboundRules(area, index), text.data(), text.size(), limit,
                                        body, WORK_BUFFER_SIZE);
  fillFidoHeader(area, header, index, out.header.data());
  out.body = body;
  // The length returned leaves out the zero byte, which must be written and compared too.
  out.bodyLength = bodyLength + 1;
  return true;
}

bool isExport(const BuiltExport& out, const Bytes& bytes) {
  // The sizes are compared first, so that std::equal cannot run past the end of bytes.
  return bytes.size() == out.size() &&
         std::equal(out.header.begin(), out.header.end(), bytes.begin()) &&
         std::equal(out.body, out.body + out.bodyLength, bytes.begin() + out.header.size());
}

uint8_t sentStatus(const AreaContext& area, uint8_t status) {
  status |= MIX_DONE;
  // MIX_LIVE may stay set, since MIX_DONE alone stops a second export.
  bool keepLive =
      area.type != AREA_XMAIL || (boardAreaFlags(area.record) & AF_XBASE) || (status & MIX_KEEP);
  if (!keepLive) status &= static_cast<uint8_t>(~MIX_LIVE);
  return status;
}

bool isSendable(uint8_t status) {
  return (status & MIX_LIVE) && !(status & (MIX_DONE | MIX_HELD));
}
