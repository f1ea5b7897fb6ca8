// SCAN: every message of a selected area's base that the BBS marked for
// sending (MIX_LIVE set, MIX_DONE and MIX_HELD clear) becomes a new *.MSG
// in the holding directory, numbered after the highest one there, and is
// marked as sent. A message is marked only once its file is written whole;
// one that could not be written stays sendable for the next SCAN.
#include "mailproc/scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "datafiles/boards.h"
#include "mailproc/area_report.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/format/outbound_text.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/format/time_zone.h"
#include "mailproc/holding_directory.h"
#include "mailproc/journal.h"
#include "mailproc/run_command.h"
#include "mailproc/run_fault.h"
#include "mailproc/waiting_inbound.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_unlisted.h"
#include "platform/io_check.h"

namespace {

// At most this much of a message's base text is exported.
constexpr uint32_t MAX_EXPORTED_TEXT = 16383;

struct ScanState {
  int exported = 0;
  int examined = 0;
  bool echoActivity = false;
  bool groupActivity = false;
};

void setActivity(const AreaContext& area, ScanState& state) {
  if (area.type == AREA_ECHOMAIL) {
    state.echoActivity = true;
  } else {
    state.groupActivity = true;
  }
}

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
  rules.serial = msgidSerial(unpackPostedAt(getPostedAt(index.bytes.data(), INDEX_POSTED_AT)));
  return rules;
}

std::string cutName(std::string name) {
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
  if (recipient.empty()) recipient = "All";
  sender = filterText(filter, capitaliseName(sender));
  recipient = filterText(filter, capitaliseName(recipient));
  subject = filterText(filter, subject);

  std::fill_n(header, FIDO_HEADER_SIZE, 0);
  putFidoText(header, FIDO_FROM_USER_NAME, sender);
  putFidoText(header, FIDO_TO_USER_NAME, recipient);
  putFidoText(header, FIDO_SUBJECT, subject);
  DosDateTime posted = unpackPostedAt(getPostedAt(index.bytes.data(), INDEX_POSTED_AT));
  putFidoText(header, FIDO_DATE_TIME, formatFidoDate(posted));
  const NetworkAddress& address = area.address;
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

void scanArea(MailRun& run, AreaContext& area, ScanState& scan) {
  if (run.journal.pinned) return;
  beginAreaLine(run, area, "Outbound: ");
  int mark = startingMark(area);
  bool listed = false;
  std::vector<HoldingMessage> messages = listHoldingForArea(run, area, listed);
  for (const HoldingMessage& message : messages) {
    setActivity(area, scan);
    if (message.number <= MAX_MESSAGE_NUMBER) mark = std::max<int>(mark, message.number);
  }
  // Inbound waiting to be tossed: the mark TOSS goes on from is kept
  // (waiting_inbound.h) before this scan's mark passes over it.
  WaitingInbound waiting;
  bool keeping = listed && beginKeepingWaitingInbound(area, messages, waiting);
  if (keeping) {
    if (DosResult kept = saveWaitingInbound(area, waiting); !kept.ok()) {
      reportAreaFault(run, formatMessage("Could not store %sWAITING.MRK", area.holding.c_str()),
                      kept);
      listed = false;  // nothing is exported or marked here this time
    }
  }
  int lastWritten = mark;
  int examined = 0, exported = 0;
  bool statusLost = false;
  MessageBase base;
  forgetDosFailure();
  // Nothing can be exported into a holding directory that cannot be listed.
  bool opened = listed && openMessageBase(base, run.msgsPath, area.name);
  if (listed && !opened) {
    reportAreaFault(run,
                    formatMessage("Could not open the message base %s%s.BRD / .MIX",
                                  run.msgsPath.c_str(), area.name.c_str()),
                    lastDosFailure());
  }
  if (opened) {
    bool numbersLeft = true;
    IndexWalk walk;
    IndexRecord index;
    uint32_t current = 0;
    while (walkIndex(base, walk, index, current)) {
      if (isFreeSlot(index)) continue;
      uint8_t status = indexStatus(index);
      bool sendable = (status & MIX_LIVE) && !(status & (MIX_DONE | MIX_HELD));
      if (sendable && numbersLeft && mark >= MAX_MESSAGE_NUMBER) {
        reportAreaFault(run, formatMessage("No message numbers left in %s", area.holding.c_str()),
                        DosResult{});
        numbersLeft = false;
      }
      if (sendable && numbersLeft) {
        ++mark;
        setActivity(area, scan);
        showProgress(run, "#%d --> %d.MSG", examined + 1, mark);
        if (exportMessage(run, area, base, index, current, mark, keeping ? &waiting : nullptr)) {
          ++exported;
          lastWritten = mark;
          setIndexStatus(index, sentStatus(area, status));
          forgetDosFailure();
          if (!rewriteIndexRecord(base, current, index)) {
            reportAreaFault(run,
                            formatMessage("Error occurred while writing %s.MIX", area.name.c_str()),
                            lastDosFailure());
            // The file is out but not marked: the journal keeps the step
            // for the next run to mark, and no more is exported over it.
            statusLost = true;
            numbersLeft = false;
            // The walk goes on behind this record all the same.
          }
        }
      }
      ++examined;
    }
  }
  // The status bytes on the disk before the mark that covers their files.
  forgetDosFailure();
  bool committed = !run.journal.holdsStep || commitMessageBase(base);
  if (!committed) {
    reportAreaFault(run, formatMessage("Error occurred while writing %s.MIX", area.name.c_str()),
                    lastDosFailure());
  }
  area.mark = static_cast<int16_t>(lastWritten);
  bool marked = !listed || saveMarkOrReport(run, area);
  closeMessageBase(base);
  endAreaSteps(run, committed && marked && !statusLost, area.name);
  endAreaLine(run, "%d of %d messages\r\n", exported, examined);
  logArea(run, "Outbound - %s: %d of %d messages", exported, area.name.c_str(), exported, examined);
  scan.exported += exported;
  scan.examined += examined;
}

}  // namespace

uint8_t sentStatus(const AreaContext& area, uint8_t status) {
  status |= MIX_DONE;
  bool keepLive =
      area.type != AREA_XMAIL || (boardAreaFlags(area.record) & AF_XBASE) || (status & MIX_KEEP);
  if (!keepLive) status &= static_cast<uint8_t>(~MIX_LIVE);
  return status;
}

namespace {

enum class ExportAttempt { Exported, NameTaken, Failed };

// Whether an entry holds the name path, in any case, or (for the host
// path a refusal named) any entry at all: a directory, a link that leads
// nowhere.
bool nameTaken(const std::string& path, const DosResult& refusal) {
  struct stat entry;
  if (!refusal.hostPath.empty() && lstat(refusal.hostPath.c_str(), &entry) == 0) return true;
  uint8_t attributes = 0;
  return dosGetAttributes(path, attributes).ok();
}

ExportAttempt exportAs(MailRun& run, const AreaContext& area, MessageBase& base,
                       const IndexRecord& index, uint32_t position, int number,
                       WaitingInbound* keeping) {
  // No buffer is cleared: the body is built with its zero byte, and only
  // its bytes go out.
  WorkBuffers& buffers = run.workBuffers;
  std::string path = fidoMessageName(area.holding, number);
  DosFile file;
  // The number lies above every file listed, so no spelling of the name
  // exists: the file is made without a search of the directory. It gets
  // its name only when it is whole, so the echo utility never packs a
  // part of it.
  if (DosResult created = dosCreateUnlisted(file, path); !created.ok()) {
    if (nameTaken(path, created)) return ExportAttempt::NameTaken;
    reportAreaFault(run, formatMessage("Could not create %s", path.c_str()), created);
    return ExportAttempt::Failed;
  }
  MessageHeaderRecord header;
  Bytes text;
  forgetDosFailure();
  // A line record that begins before the limit is read whole.
  if (!readMessageForExport(base, indexHeaderOffset(index), MAX_EXPORTED_TEXT, 1 + MAX_LINE_CONTENT,
                            header, text)) {
    // An empty *.MSG would hand the mailer nothing and mark the message as
    // sent: the file goes again, and the record stays for the sysop to
    // look at and for the next SCAN.
    DosResult cause = lastDosFailure();
    dosDiscard(file);
    reportAreaFault(run, formatMessage("Error occurred while reading %s.BRD", area.name.c_str()),
                    cause);
    return ExportAttempt::Failed;
  }
  uint32_t limit = std::min(headerTextLength(header), MAX_EXPORTED_TEXT);
  uint8_t* body = buffers.converted.get();
  size_t bodyLength = buildOutboundBody(outboundRules(area, index), text.data(), text.size(), limit,
                                        body, WORK_BUFFER_SIZE);
  std::array<uint8_t, FIDO_HEADER_SIZE> fido;
  fillFidoHeader(area, header, index, fido.data());

  if (keeping) {
    // Known as ours before it can be seen, so that TOSS never takes it for
    // inbound.
    keeping->exports.push_back(ownExportOf(number, fido.data(), body, bodyLength + 1));
    if (DosResult kept = saveWaitingInbound(area, *keeping); !kept.ok()) {
      keeping->exports.pop_back();
      dosDiscard(file);
      reportAreaFault(run, formatMessage("Could not store %sWAITING.MRK", area.holding.c_str()),
                      kept);
      return ExportAttempt::Failed;
    }
  }
  JournalRecord step;
  step.step = JournalStep::Export;
  step.recordIndex = area.recordIndex;
  step.areaName = area.name;
  step.number = static_cast<int16_t>(number);
  step.markBefore = static_cast<int16_t>(number - 1);
  step.slotPosition = position;
  step.headerOffset = indexHeaderOffset(index);
  step.fileSize = static_cast<uint32_t>(fido.size() + bodyLength + 1);
  step.crcSum = true;
  step.fileSum = contentCrc(body, bodyLength + 1, contentCrc(fido.data(), fido.size()));
  if (!recordStep(run, step)) {
    DosResult cause = lastDosFailure();
    dosDiscard(file);
    reportAreaFault(run, "Error occurred while writing DOVRECAL.JNL", cause);
    return ExportAttempt::Failed;
  }
  size_t written = 0;
  DosResult wrote =
      dosWriteAll(file, {{fido.data(), fido.size()}, {body, bodyLength + 1}}, written);
  DosResult named = wrote.ok() ? dosPublish(file) : wrote;
  DosResult closed = dosClose(file);
  if (!named.ok() || !closed.ok()) {
    if (named.ok()) {
      ignoreFailure(dosDelete(path));
    } else {
      dosDiscard(file);
    }
    // Given up, so that a kill before the area's end does not count it as
    // sent.
    step.abandoned = true;
    recordStep(run, step);
    // A file of that name that came after the listing (the mailer's, a
    // hidden one, the high-water message of a type the listing passes
    // over): the caller takes the next number.
    if (wrote.ok() && !named.ok() && nameTaken(path, named)) return ExportAttempt::NameTaken;
    reportAreaFault(
        run,
        formatMessage(wrote.ok() ? "Could not create %s" : "Error occurred while writing %s",
                      path.c_str()),
        !named.ok() ? named : closed);
    return ExportAttempt::Failed;
  }
  return ExportAttempt::Exported;
}

}  // namespace

bool exportMessage(MailRun& run, const AreaContext& area, MessageBase& base,
                   const IndexRecord& index, uint32_t position, int& number,
                   WaitingInbound* keeping) {
  for (;; ++number) {
    ExportAttempt attempt = exportAs(run, area, base, index, position, number, keeping);
    if (attempt != ExportAttempt::NameTaken) return attempt == ExportAttempt::Exported;
    if (number >= MAX_MESSAGE_NUMBER) {
      reportAreaFault(run, formatMessage("No message numbers left in %s", area.holding.c_str()),
                      DosResult{});
      return false;
    }
  }
}

namespace {

// The echo and group utilities take the exported files away: a mark left
// at the last exported number then lies above every file present, and the
// mailer numbers its next files after the highest one present, below the
// mark, where TOSS would never reach them. So once a scan command has run,
// each area's mark comes down to the highest message still there (or the
// starting mark): our files that stay are still at or below it.
void lowerMarksToTheFilesLeft(MailRun& run) {
  rewindAreas(run);
  AreaContext area;
  while (readNextArea(run, area)) {
    if (!isAreaSelected(run.options, area)) continue;
    int highest = startingMark(area);
    for (const HoldingMessage& message : listHoldingDirectory(area))
      if (message.number <= MAX_MESSAGE_NUMBER) highest = std::max<int>(highest, message.number);
    loadMark(area);
    if (area.mark <= highest) continue;
    area.mark = static_cast<int16_t>(highest);
    ignoreFailure(saveMark(area));
  }
}

}  // namespace

void scanOutbound(MailRun& run, bool pack) {
  ScanState scan;
  runFunctionFrame(run, "Scanning for outbound messages...\r\n",
                   [&run, &scan](AreaContext& area) { scanArea(run, area, scan); });
  finishFunction(run, "Outbound totals: %d of %d scanned messages\r\n",
                 "Outbound - Totals: %d of %d scanned messages", scan.exported, scan.examined);
  const MailOptions& o = run.options;
  bool handedOver = false;
  if (!o.xmailOnly && (scan.echoActivity || o.forceCommands)) {
    runCommand(run, o.echoScanCommand);
    handedOver = handedOver || !o.echoScanCommand.empty();
  }
  if (!o.echoMailOnly && (scan.groupActivity || o.forceCommands)) {
    runCommand(run, o.groupScanCommand);
    handedOver = handedOver || !o.groupScanCommand.empty();
  }
  if (!o.echoMailOnly && pack) {
    runCommand(run, o.groupPackCommand);
    handedOver = handedOver || !o.groupPackCommand.empty();
  }
  if (handedOver && !run.journal.pinned) lowerMarksToTheFilesLeft(run);
}
