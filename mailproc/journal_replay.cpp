/*
 * Takes the steps read from the journal's slots one at a time, makes each one the current slot,
 * and picks the handler by the kind of step the variant holds. An append is taken back, while a
 * scan or a purge is carried to its end, judged by the files now in the holding directory. The
 * handlers repair the files first and store the mark, and for an append the next serial, last
 * through storeAreaEnd. Only when a handler returns no fault is the step cleared. After a fault
 * the record stays, so the same step can be replayed from its beginning by a later run.
 */
#include "mailproc/journal_replay.h"

#include <algorithm>
#include <vector>

#include "datafiles/append_take_back.h"
#include "datafiles/boards.h"
#include "mailproc/area_end.h"
#include "mailproc/console.h"
#include "mailproc/export_message.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/holding_directory.h"
#include "mailproc/log.h"
#include "mailproc/run_fault.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_sync.h"

namespace {

// The mark stored as value, unless it holds it already: a mark file that
// cannot be written (read-only) then does not keep a finished step.
AreaEnd markEnd(AreaContext& area, int16_t value, bool markMessage) {
  // The mark is loaded into a copy, so that the value on file can be compared with the new one
  // that area is to carry. With markMessage set, the mark is stored even when the two are equal.
  AreaContext stored = area;
  loadMark(stored);
  area.mark = value;
  AreaEnd end;
  end.mark = stored.mark != value || markMessage;
  end.markMessage = markMessage;
  return end;
}

// The base is taken back first. If that fails, the mark and the next serial are left as they are,
// and the step still describes everything to be undone.
std::optional<AreaFault> replayAppend(MailRun& run, AreaContext& area, const AppendStep& step) {
  MessageBase base;
  if (DosResult opened = openMessageBase(base, run.msgsPath, area.name); !opened.ok())
    return baseNotOpened(run, area, opened);
  AppendSpan span{step.brdStart, step.brdEnd, step.mixStart, step.mixEnd, step.firstSlot};
  std::optional<AreaFault> fault;
  if (DosResult taken = takeBackAppend(base, span); !taken.ok()) {
    fault = AreaFault{
        formatMessage("Error occurred while writing %s.BRD / .MIX", area.name.c_str()), taken};
  } else {
    AreaEnd end = step.local ? AreaEnd{} : markEnd(area, step.markBefore, false);
    end.base = &base;
    // This comparison has to come before the next line, which makes both sides equal. With
    // serialBefore 5 and a next serial of 8 on file the board record is stored again; with 5 on
    // file it is not.
    end.record = boardNextSerial(area.record) != step.serialBefore;
    setBoardNextSerial(area.record, step.serialBefore);
    fault = storeAreaEnd(run, area, end);
  }
  // The base stays open until here because end.base points at it while storeAreaEnd runs. Both the
  // failed and the successful path pass this close.
  closeMessageBase(base);
  return fault;
}

// An empty file is a success with no bytes. When fewer bytes arrive than the size promised, bytes
// is cut to those actually read.
bool readWholeDosFile(const std::string& dosPath, Bytes& bytes, DosResult& failure) {
  DosFile file;
  failure = dosOpen(file, dosPath, OpenAccess::ReadOnly);
  if (!failure.ok()) return false;
  int64_t size = 0;
  failure = dosFileSize(file, size);
  if (failure.ok()) {
    bytes.assign(static_cast<size_t>(size), 0);
    size_t got = 0;
    failure = dosRead(file, bytes.data(), bytes.size(), got);
    bytes.resize(got);
  }
  dosCloseQuietly(file);
  return failure.ok();
}

// True for an empty file as well, since all_of holds on an empty range; the two forms of a lost
// export are thus caught by one test.
bool holdsNothing(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// An index record with its place in the .MIX, kept so that replayExport can change the status in
// this copy and write it back there.
struct Candidate {
  uint32_t position;
  IndexRecord index;
};

// The records an export from firstPosition on may have been made of: every
// used one that is not held (one marked sent already among them).
std::vector<Candidate> exportCandidates(MessageBase& base, uint32_t firstPosition) {
  std::vector<Candidate> candidates;
  IndexWalk walk;
  walk.next = firstPosition;
  IndexRecord index;
  uint32_t position = 0;
  while (walkIndex(base, walk, index, position)) {
    // Records already marked sent must stay in the list: an export marked just before the cut is
    // still recognised by its bytes, and the mark can move up to it.
    if (isFreeSlot(index) || (indexStatus(index) & MIX_HELD)) continue;
    candidates.push_back({position, index});
  }
  return candidates;
}

std::optional<AreaFault> replayExport(MailRun& run, AreaContext& area, const ExportStep& step) {
  DosResult listing;
  std::vector<HoldingMessage> files = listHoldingDirectory(area, &listing);
  if (!listing.ok())
    return AreaFault{formatMessage("Holding directory %s cannot be read", area.holding.c_str()),
                     listing};
  // Exports were numbered upwards in index order, so walking the files by number lets the search
  // through the candidates go forward only.
  std::sort(files.begin(), files.end(),
            [](const HoldingMessage& a, const HoldingMessage& b) { return a.number < b.number; });
  MessageBase base;
  if (DosResult opened = openMessageBase(base, run.msgsPath, area.name); !opened.ok())
    return baseNotOpened(run, area, opened);
  std::vector<Candidate> candidates = exportCandidates(base, step.firstPosition);
  size_t next = 0;
  // Stays at markBefore when no whole export is found, so the mark then returns to its value
  // before the scan.
  int16_t lastWhole = step.markBefore;
  bool removed = false;
  std::optional<AreaFault> fault;
  for (const HoldingMessage& file : files) {
    if (file.number < step.firstNumber || file.number > MAX_MESSAGE_NUMBER) continue;
    std::string path = area.holding + file.fileName;
    Bytes bytes;
    DosResult read;
    if (!readWholeDosFile(path, bytes, read)) {
      fault = AreaFault{formatMessage("Error occurred while reading %s", path.c_str()), read};
      break;
    }
    if (holdsNothing(bytes)) {
      // An export whose bytes did not reach the disk: never handed on.
      if (DosResult gone = dosDelete(path); !gone.ok()) {
        fault = AreaFault{formatMessage("Could not delete %s", path.c_str()), gone};
        break;
      }
      removed = true;
      continue;
    }
    // The next record whose export these bytes are; none: the file is not
    // ours (the mailer's, tossed as inbound).
    for (size_t k = next; k < candidates.size(); ++k) {
      // Each remaining record's export is built anew and compared with the file. A record that
      // cannot be built or does not match is passed over and keeps its status.
      BuiltExport built;
      DosResult cause;
      if (!buildExport(run, area, base, candidates[k].index, built, cause) ||
          !isExport(built, bytes))
        continue;
      IndexRecord& index = candidates[k].index;
      uint8_t status = indexStatus(index);
      if (!(status & MIX_DONE)) {
        setIndexStatus(index, sentStatus(area, status));
        if (DosResult marked = rewriteIndexRecord(base, candidates[k].position, index);
            !marked.ok()) {
          fault = AreaFault{formatMessage("Error occurred while writing %s.MIX", area.name.c_str()),
                            marked};
          // Leaves only the search through the candidates; the check of fault after it ends the
          // walk over the files.
          break;
        }
      }
      lastWhole = static_cast<int16_t>(file.number);
      // A record is matched to one file at most. Say firstNumber is 8, 8.MSG is zero-filled and
      // 9.MSG is the second candidate's export: 8.MSG is removed, k = 0 does not match, k = 1
      // does, lastWhole becomes 9 and next becomes 2. The first record stays unsent for a later
      // scan.
      next = k + 1;
      break;
    }
    if (fault) break;
  }
  // The removals must be on the disk before the step is cleared; otherwise a power cut could bring
  // an empty file back with no step left to remove it.
  if (!fault && removed) {
    if (DosResult synced = dosSyncDirectory(area.holding); !synced.ok())
      fault = AreaFault{formatMessage("Could not sync %s", area.holding.c_str()), synced};
  }
  if (!fault) {
    AreaEnd end = markEnd(area, lastWhole, false);
    end.base = &base;
    fault = storeAreaEnd(run, area, end);
  }
  closeMessageBase(base);
  return fault;
}

std::optional<AreaFault> replayPurge(MailRun& run, AreaContext& area, const PurgeStep& step) {
  std::string pending = pendingMessageName(area.holding, step.lastNumber);
  uint8_t attributes = 0;
  // Being able to read the attributes of N.MS~ is the proof that the rename took place.
  bool renamed = dosGetAttributes(pending, attributes).ok();
  AreaContext stored = area;
  loadMark(stored);
  // Files found in this state may be new mail under the old numbers, so nothing is deleted.
  if (!renamed && stored.mark == step.finalMark) return std::nullopt;  // it got to its end
  if (renamed) {
    // The rename reached the disk after the deletions did.
    if (DosResult gone = dosDelete(pending); !gone.ok())
      return AreaFault{formatMessage("Could not delete %s", pending.c_str()), gone};
  } else {
    // While the last message is there, the mailer numbers its files above
    // it: every one up to it is old.
    for (const HoldingMessage& file : listHoldingDirectory(area)) {
      // With lastNumber 31, 31.MSG is deleted and 32.MSG stays. A number above MAX_MESSAGE_NUMBER
      // does not count as newer mail and is deleted too.
      if (file.number > step.lastNumber && file.number <= MAX_MESSAGE_NUMBER) continue;
      std::string path = area.holding + file.fileName;
      if (DosResult gone = dosDelete(path); !gone.ok())
        return AreaFault{formatMessage("Could not delete %s", path.c_str()), gone};
    }
  }
  // This sync must precede storing the mark. A mark equal to finalMark with no N.MS~ present is
  // read above as a finished purge, so a mark that reached the disk ahead of the deletions would
  // leave old messages behind.
  if (DosResult synced = dosSyncDirectory(area.holding); !synced.ok())
    return AreaFault{formatMessage("Could not sync %s", area.holding.c_str()), synced};
  return storeAreaEnd(run, area, markEnd(area, step.finalMark, area.type == AREA_ECHOMAIL));
}

const char* stepName(const JournalStep& step) {
  if (std::holds_alternative<AppendStep>(step))
    return std::get<AppendStep>(step).local ? "local message" : "toss";
  if (std::holds_alternative<ExportStep>(step)) return "scan";
  return "purge";
}

}  // namespace

// A slot without a step yields no fault and changes nothing.
std::optional<AreaFault> replayStep(MailRun& run, AreaContext& area, const JournalStep& step) {
  if (const auto* a = std::get_if<AppendStep>(&step)) return replayAppend(run, area, *a);
  if (const auto* e = std::get_if<ExportStep>(&step)) return replayExport(run, area, *e);
  if (const auto* p = std::get_if<PurgeStep>(&step)) return replayPurge(run, area, *p);
  return std::nullopt;
}

void openJournal(MailRun& run) {
  std::vector<JournalStep> steps;
  if (DosResult opened = openJournalFile(run, steps); !opened.ok()) {
    reportRunFault(run, formatMessage("Could not open %sDOVRECAL.JNL", run.dataPath.c_str()),
                   opened);
    return;
  }
  MailJournal& journal = run.journal;
  for (size_t k = 0; k < steps.size(); ++k) {
    const StepArea* stepOf = stepArea(steps[k]);
    if (!stepOf) continue;
    int slot = static_cast<int>(k);
    AreaContext area;
    if (!readAreaAt(run, stepOf->recordIndex, area) || area.name != stepOf->name) {
      // BOARDS.DAT was changed since: the step's area is not there to finish.
      writeLogFormatted(run.log, "Journal - %s: area no longer at record %d, step dropped",
                        stepOf->name.c_str(), static_cast<int>(stepOf->recordIndex));
      // The slot must be set before clearStep, keepStep or holdArea is called, as they work on the
      // current step and take no slot themselves.
      journal.slot = slot;
      if (!clearStep(run).ok()) keepStep(run);
      continue;
    }
    journal.slot = slot;
    std::optional<AreaFault> fault = replayStep(run, area, steps[k]);
    if (!fault) {
      DosResult cleared = clearStep(run);
      // A replay that succeeded but could not be cleared is handled as a fault: the record is
      // still there, so the area must not be used in this run.
      if (cleared.ok()) {
        writeLogFormatted(run.log, "Journal - %s: the %s cut short by the last run, %s",
                          area.name.c_str(), stepName(steps[k]),
                          std::holds_alternative<ExportStep>(steps[k]) ? "finished" : "undone");
        continue;
      }
      fault = AreaFault{"Error occurred while writing DOVRECAL.JNL", cleared};
    }
    reportRunFault(run, fault->text, fault->cause);
    holdArea(run, area, "the last run's step could not be finished");
  }
  // No slot is current once the leftovers are dealt with.
  journal.slot = -1;
}

// Unlike openJournal, this returns the first fault to the caller instead of reporting it, and
// looks no further.
std::optional<AreaFault> openJournalForArea(MailRun& run, AreaContext& area) {
  std::vector<JournalStep> steps;
  if (DosResult opened = openJournalFile(run, steps); !opened.ok())
    return AreaFault{formatMessage("Could not open %sDOVRECAL.JNL", run.dataPath.c_str()), opened};
  MailJournal& journal = run.journal;
  for (size_t k = 0; k < steps.size(); ++k) {
    const StepArea* stepOf = stepArea(steps[k]);
    if (!stepOf) continue;
    int slot = static_cast<int>(k);
    journal.slot = slot;
    // Both index and name must agree, as in openJournal, but a step that does not match is kept
    // here rather than checked against BOARDS.DAT and dropped.
    if (stepOf->recordIndex != area.recordIndex || stepOf->name != area.name) {
      keepStep(run);  // DOVRECAL's to finish
      continue;
    }
    if (std::optional<AreaFault> fault = replayStep(run, area, steps[k])) {
      keepStep(run);
      return fault;
    }
    if (DosResult cleared = clearStep(run); !cleared.ok()) {
      keepStep(run);
      return AreaFault{"Error occurred while writing DOVRECAL.JNL", cleared};
    }
  }
  journal.slot = -1;
  return std::nullopt;
}
