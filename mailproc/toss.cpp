// TOSS: the inbound *.MSG files of each selected area, numbered above its
// high-water mark, appended to the area's message base.
//
// The mark in HI-WATER.MRK is the only record of what has been tossed; the
// *.MSG files stay until PURGE. So the mark may pass a message only once
// its header, text and index record are all on disk: when a write to the
// .BRD or .MIX fails, appendMessage takes the half-written message back,
// the area's toss stops, and the mark stays at the last message written
// whole, for a later TOSS to try again. The mark and the area's next serial
// are stored once, at the area's end, after the base is committed; each
// message's step, or a batch's (toss_store.h), goes into the journal first
// (journal.h), so that a run killed in between is made good by the next.
// A *.MSG that is not whole
// yet (shorter than its header, its text without its end, or changing
// while it is read) stops the area in front of it in the same way; one
// that has stood unfinished for longer than a writer pauses is damaged,
// set aside as N.BAD, and passed (unfinished_message.h).
#include "mailproc/toss.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "datafiles/boards.h"
#include "datafiles/message_base.h"
#include "mailproc/area_end.h"
#include "mailproc/area_report.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/format/deletion_match.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/format/inbound_text.h"
#include "mailproc/holding_directory.h"
#include "mailproc/journal.h"
#include "mailproc/run_command.h"
#include "mailproc/run_fault.h"
#include "mailproc/toss_store.h"
#include "mailproc/unfinished_message.h"
#include "mailproc/waiting_inbound.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/drives.h"
#include "platform/io_check.h"

namespace {

struct TossTotals {
  int tossed = 0;
  int found = 0;
};

InboundTextRules inboundRules(const AreaContext& area) {
  uint8_t flags = boardTextFlags(area.record);
  InboundTextRules rules;
  rules.hideKludges = flags & TF_HIDE_KLUDGES;
  rules.hideSeenBy = flags & TF_HIDE_SEENBY;
  rules.hideOrigin = flags & TF_HIDE_ORIGIN;
  rules.filter = flags & TF_FILTER;
  rules.normalColour = boardNormalColour(area.record);
  rules.quoteColour = boardQuoteColour(area.record);
  rules.kludgeColour = boardKludgeColour(area.record);
  rules.originColour = boardOriginColour(area.record);
  return rules;
}

// A name of the base header: capitalised, filtered, "@" made "*".
std::string baseName(const AreaContext& area, std::string text, bool capitalise) {
  if (capitalise) text = capitaliseName(text);
  text = filterText(boardTextFlags(area.record) & TF_FILTER, text);
  std::replace(text.begin(), text.end(), '@', '*');
  return text;
}

// The file to open for each message number, by the name the directory
// listing gave: a name in its plain form ("12.MSG" in any case; "012.MSG"
// counts as found but is never opened). Opening by the listed spelling
// finds the file at once, without a case-blind search of the directory
// for every message.
std::vector<std::string> plainNamesByNumber(const std::vector<HoldingMessage>& messages,
                                            int highest) {
  std::vector<std::string> names(static_cast<size_t>(highest) + 1);
  for (const HoldingMessage& message : messages) {
    int number = message.number;
    if (number < 0 || number > highest) continue;
    std::string plain = std::to_string(number) + ".MSG";
    if (!sameNameIgnoringCase(message.fileName, plain)) continue;
    std::string& chosen = names[static_cast<size_t>(number)];
    // Two spellings of one name on the host: the exact one, else the first
    // in byte order, as a DOS path lookup would pick.
    if (chosen.empty() || message.fileName == plain ||
        (chosen != plain && message.fileName < chosen)) {
      chosen = message.fileName;
    }
  }
  return names;
}

int highestUsableNumber(const std::vector<HoldingMessage>& messages) {
  int highest = 0;
  for (const HoldingMessage& message : messages) {
    if (message.number <= MAX_MESSAGE_NUMBER) highest = std::max<int>(highest, message.number);
  }
  return highest;
}

enum class TossOutcome { Ready, NotTossed, NotWhole };

// Why a *.MSG read was not stored, to be said once what waits in front of
// it has been stored.
enum class ReadProblem { None, Unreadable, Unfinished, Damaged, Changed };

struct MessageRead {
  TossOutcome outcome = TossOutcome::NotTossed;
  ReadProblem problem = ReadProblem::None;
  DosResult failure;
  int64_t fileSize = 0;
  // Why an unfinished one is not whole: shorter than its header, nothing
  // but zero bytes (space a writer took before it wrote), else a text
  // without its end.
  bool shortHeader = false;
  bool zeroFilled = false;
  MessageHeaderRecord header;
  size_t textLength = 0;  // of the text in the converted work buffer
};

// Reads the *.MSG fileName of the holding directory and converts its
// text; says nothing.
void readMessage(MailRun& run, const AreaContext& area, DosDirectory& holding,
                 const std::string& fileName, MessageRead& out) {
  WorkBuffers& buffers = run.workBuffers;
  // No buffer is cleared: the body read is ended by a zero byte, and each
  // pass reads only what the one before it wrote.
  uint8_t* raw = buffers.raw.get();
  out.outcome = TossOutcome::NotTossed;
  std::array<uint8_t, FIDO_HEADER_SIZE> header{};
  size_t bytesRead = 0;
  // Header and body in one read.
  ListedRead read =
      dosReadListed(holding, fileName, {{header.data(), header.size()}, {raw, MAX_BODY_LENGTH}},
                    bytesRead, out.failure);
  if (read == ListedRead::NotOpened) return;
  if (read == ListedRead::Failed) {
    // A file that could be opened but not read stays waiting: the area
    // stops in front of it, the mark below it, and a later TOSS tries again.
    out.problem = ReadProblem::Unreadable;
    out.outcome = TossOutcome::NotWhole;
    return;
  }
  out.fileSize = static_cast<int64_t>(bytesRead);
  size_t headerRead = std::min(bytesRead, header.size());
  size_t bodyRead = bytesRead - headerRead;
  if (read == ListedRead::Changed) {
    out.problem = ReadProblem::Changed;
    out.outcome = TossOutcome::NotWhole;
    return;
  }
  std::string dosPath = area.holding + fileName;
  out.shortHeader = headerRead < header.size();
  out.zeroFilled = !out.shortHeader && isZeroFilled(header.data(), header.size(), raw, bodyRead);
  if (out.shortHeader || out.zeroFilled ||
      !messageTextEnds(raw, bodyRead, MAX_BODY_LENGTH, dosPath)) {
    // Not whole: a writer still at it keeps the area (and the mark) in
    // front of it until it is done; one that stopped long ago left a
    // damaged file, which is set aside so that the area goes on.
    bool writing = isBeingWritten(dosPath);
    out.problem = writing ? ReadProblem::Unfinished : ReadProblem::Damaged;
    out.outcome = writing ? TossOutcome::NotWhole : TossOutcome::NotTossed;
    return;
  }
  raw[bodyRead] = 0;
  if (isDeleted(run, area, header.data())) return;
  std::string sender = baseName(area, getFidoText(header.data(), FIDO_FROM_USER_NAME, 35), true);
  std::string recipient = baseName(area, getFidoText(header.data(), FIDO_TO_USER_NAME, 35), true);
  std::string subject = baseName(area, getFidoText(header.data(), FIDO_SUBJECT, 60), false);
  std::string dateText = getFidoText(header.data(), FIDO_DATE_TIME, FIDO_DATE_TIME.capacity - 1);
  out.textLength = convertInboundText(inboundRules(area), raw, bodyRead, buffers.cleaned.get(),
                                      WORK_BUFFER_SIZE, buffers.converted.get(), WORK_BUFFER_SIZE);
  out.header = tossedMessageHeader(sender, recipient, subject, dateText);
  out.outcome = TossOutcome::Ready;
}

// What is missing from an unfinished *.MSG.
std::string unfinishedWhy(const MessageRead& read) {
  if (read.zeroFilled) return "holds nothing but zero bytes";
  if (!read.shortHeader) return "has no end of text";
  return formatMessage("is shorter than its header (%d of %d bytes)",
                       static_cast<int>(read.fileSize), static_cast<int>(FIDO_HEADER_SIZE));
}

void reportProblem(MailRun& run, const AreaContext& area, const std::string& fileName, int number,
                   const MessageRead& read) {
  switch (read.problem) {
    case ReadProblem::None:
      break;
    case ReadProblem::Unreadable:
      reportAreaFault(run, formatMessage("Error occurred while reading %s", fileName.c_str()),
                      read.failure);
      break;
    case ReadProblem::Unfinished:
      // Not a fault: the writer is at it, and the next run takes it.
      showAreaFault(run, formatMessage("%s %s; it waits for the next run", fileName.c_str(),
                                       unfinishedWhy(read).c_str()));
      break;
    case ReadProblem::Damaged: {
      std::string asName;
      DosResult setAside = setAsideDamaged(area.holding, fileName, number, asName);
      std::string text = formatMessage("%s%s %s; damaged, ", area.holding.c_str(), fileName.c_str(),
                                       unfinishedWhy(read).c_str());
      text += setAside.ok() ? "set aside as " + asName : "and it could not be set aside";
      reportAreaFault(run, text, setAside);
      break;
    }
    case ReadProblem::Changed:
      // A *.MSG that the mailer may still be writing is not stored: the
      // area stops in front of it, so that the mark stays below it until
      // it is whole.
      showAreaFault(run, formatMessage("%s%s not tossed: it changed while it was read",
                                       area.holding.c_str(), fileName.c_str()));
      break;
  }
}

// The messages above the mark, in number order, into the open base; false
// when the area stopped in front of a message (the mark then stays at
// toss.lastWritten).
bool tossMessages(AreaToss& toss, const std::vector<HoldingMessage>& messages, int highest,
                  const WaitingInbound& waiting) {
  MailRun& run = toss.run;
  AreaContext& area = toss.area;
  std::vector<std::string> names = plainNamesByNumber(messages, highest);
  DosDirectory holding;
  // Without the handle (the directory went away since it was listed) each
  // file is opened by its whole path, which says what is wrong.
  ignoreFailure(dosOpenDirectory(holding, area.holding));
  MessageRead read;
  bool whole = true;
  for (int n = area.mark + 1; n <= highest && whole; ++n) {
    if (batchIsFull(toss) && !writeWaiting(toss)) {
      whole = false;
      break;
    }
    noteProgress(toss, n);
    if (n < 0 || names[static_cast<size_t>(n)].empty()) continue;
    const std::string& fileName = names[static_cast<size_t>(n)];
    // One of our own exports, written above inbound that waited.
    const OwnExport* own = ownExportNumbered(waiting, n);
    if (own && isOwnExport(area, fileName, *own)) continue;
    read.problem = ReadProblem::None;
    readMessage(run, area, holding, fileName, read);
    if (read.problem != ReadProblem::None) {
      whole = writeWaiting(toss);
      if (whole) reportProblem(run, area, fileName, n, read);
      if (read.outcome == TossOutcome::NotWhole) whole = false;
      continue;
    }
    if (read.outcome != TossOutcome::Ready) continue;
    whole = storeMessage(toss, n, read.header, run.workBuffers.converted.get(), read.textLength);
  }
  if (whole) whole = writeWaiting(toss);
  dosCloseDirectory(holding);
  return whole;
}

void tossArea(MailRun& run, AreaContext& area, TossTotals& totals) {
  if (isAreaHeld(run, area)) {
    reportHeldArea(run, area);
    return;
  }
  beginAreaLine(run, area, "Inbound: ");
  bool listed = false;
  std::vector<HoldingMessage> messages = listHoldingForArea(run, area, listed, &area.markSpelling);
  int found = static_cast<int>(messages.size());
  int highest = highestUsableNumber(messages);
  int tossed = 0;
  MessageBase base;
  DosResult openedBase = found > 0 ? openMessageBase(base, run.msgsPath, area.name) : DosResult{};
  bool opened = found > 0 && openedBase.ok();
  if (!openedBase.ok()) {
    AreaFault fault = baseNotOpened(run, area, openedBase);
    reportAreaFault(run, fault.text, fault.cause);
  }
  // The end of the area: the base on the disk before the mark that says
  // its messages are stored, then the record with the next serial, then
  // the step cleared (area_end.h).
  AreaEnd end;
  end.record = true;
  WaitingInbound waiting;
  if (opened) {
    AreaToss toss(run, area, base);
    toss.indexCount = countIndexRecords(base);
    loadMark(area);
    bool takenUp = takeUpWaitingInbound(run, area, waiting);
    beginAreaToss(toss);
    bool stopped = !takenUp || !tossMessages(toss, messages, highest, waiting);
    tossed = toss.tossed;
    int lastWritten = toss.lastWritten;
    if (stopped) run.untossed.push_back({area.recordIndex, lastWritten, highest});
    area.mark = static_cast<int16_t>(stopped ? lastWritten : highest);
    end.base = &base;
    end.mark = !isAreaHeld(run, area);
  } else if (found > 0) {
    loadMark(area);
    run.untossed.push_back({area.recordIndex, area.mark, highest});
  }
  if (!isAreaHeld(run, area) && finishArea(run, area, end) && opened)
    settleWaitingInbound(area, waiting);
  // Held back, what it stored is taken back by the next run.
  if (isAreaHeld(run, area)) tossed = 0;
  closeMessageBase(base);
  endAreaLine(run, "%d of %d messages\r\n", tossed, found);
  logArea(run, "Inbound - %s: %d of %d messages", tossed, area.name.c_str(), tossed, found);
  totals.tossed += tossed;
  totals.found += found;
}

}  // namespace

bool isDeleted(const MailRun& run, const AreaContext& area, const uint8_t* header) {
  if (!run.options.deletionEnabled) return false;
  std::string sender = getFidoText(header, FIDO_FROM_USER_NAME, 35);
  std::string recipient = getFidoText(header, FIDO_TO_USER_NAME, 35);
  for (const DeletionRule& rule : run.deletionRules) {
    if (rule.kind == DELETE_NONE || !deletionAreaMatches(rule.areaName, area.name)) continue;
    bool byName = rule.kind == DELETE_FROM || rule.kind == DELETE_BOTH;
    if (byName && deletionNameMatches(rule.name, sender)) return true;
    bool byRecipient = rule.kind == DELETE_TO || rule.kind == DELETE_BOTH;
    if (byRecipient && deletionNameMatches(rule.name, recipient)) return true;
  }
  return false;
}

void tossInbound(MailRun& run) {
  const MailOptions& o = run.options;
  if (!o.xmailOnly) runCommand(run, o.echoTossCommand);
  if (!o.echoMailOnly) runCommand(run, o.groupTossCommand);
  // A setting not understood is said before any area line is drawn.
  unfinishedWaitSeconds();
  TossTotals totals;
  runFunctionFrame(run, "Tossing inbound messages...\r\n",
                   [&run, &totals](AreaContext& area) { tossArea(run, area, totals); });
  finishFunction(run, "Inbound totals: %d of %d messages tossed\r\n",
                 "Inbound - Totals: %d of %d messages tossed", totals.tossed, totals.found);
}
