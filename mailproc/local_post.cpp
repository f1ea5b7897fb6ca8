/*
 * Stores one locally written message in an area's message base so that an interrupted post can be
 * undone. postLocalMessage checks the area's record, lets the journal settle earlier work, opens
 * the base and hands over to append. There the order carries the guarantee: plan, record the step,
 * write the message, store the area's end with the advanced serial, and clear the step last. Each
 * failure returns an AreaFault at once, and posted is filled in only on success.
 */
#include "mailproc/local_post.h"

#include <array>

#include "datafiles/boards.h"
#include "mailproc/area_end.h"
#include "mailproc/console.h"
#include "mailproc/journal_replay.h"
#include "mailproc/mail_run.h"
#include "platform/dos_errors.h"
#include "platform/dos_sync.h"

namespace {

// Only IndexNotWritten names the .MIX; every other result, a failed plan included, names the .BRD.
AreaFault writeFault(const AreaContext& area, const AppendOutcome& outcome) {
  return AreaFault{formatMessage("Error occurred while writing %s.%s", area.name.c_str(),
                                 outcome.result == AppendResult::IndexNotWritten ? "MIX" : "BRD"),
                   outcome.cause};
}

// After a clearing that failed: whether the slot still holds the step
// whole, so that the next run takes the message back. A clearing cut short
// in the middle leaves a slot that holds no step: once that is on the disk
// the message is stored, and a caller told otherwise would post it again.
bool stepStillRecorded(MailRun& run, const AppendStep& step) {
  std::array<uint8_t, JOURNAL_RECORD_SIZE> ours{}, there{};
  encodeStep(step, ours.data());
  size_t got = 0;
  int64_t offset = static_cast<int64_t>(run.journal.slot) * JOURNAL_RECORD_SIZE;
  // A slot that cannot be read in full counts as still recorded, so doubt leads to a fault and not
  // to a claim of success.
  if (run.journal.slot < 0 ||
      !dosReadAt(run.journal.file, offset, there.data(), there.size(), got).ok() ||
      got != there.size() || there == ours)
    return true;
  JournalStep left;
  // Even a slot that decodes to no step counts as recorded until the commit succeeds.
  return decodeStep(there.data(), left) || !dosCommitData(run.journal.file).ok();
}

std::optional<AreaFault> append(MailRun& run, AreaContext& area, LocalPost& post,
                                PostedMessage& posted, MessageBase& base) {
  uint32_t indexCount = countIndexRecords(base);
  AppendPlan plan;
  if (AppendOutcome planned = planAppend(base, indexCount, post.text.size(), plan);
      !planned.appended())
    return writeFault(area, planned);
  int64_t mixSize = 0;
  if (DosResult measured = dosFileSize(base.mix, mixSize); !measured.ok())
    return AreaFault{formatMessage("Error occurred while reading %s.MIX", area.name.c_str()),
                     measured};
  uint32_t serial = boardNextSerial(area.record);
  AppendStep step;
  step.area = {area.recordIndex, area.name};
  step.local = true;
  step.brdStart = static_cast<uint32_t>(plan.brdSize);
  step.brdEnd = static_cast<uint32_t>(plan.brdSize + MESSAGE_HEADER_SIZE + post.text.size());
  // The division drops a partial record at the end: with 26-byte records, 60 bytes give 52. Start
  // and end stay equal when a slot inside the file is reused, since the .MIX does not grow then.
  step.mixStart = step.mixEnd =
      static_cast<uint32_t>(mixSize / static_cast<int64_t>(INDEX_RECORD_SIZE)) * INDEX_RECORD_SIZE;
  if (!plan.slotWasInside) step.mixEnd = (plan.slotPosition + 1) * INDEX_RECORD_SIZE;
  step.firstSlot = plan.slotPosition;
  step.serialBefore = serial;
  step.count = 1;
  // The step must be in the journal before appendPlanned changes the base, or a cut-short write
  // could not be taken back.
  if (DosResult recorded = writeStep(run, step); !recorded.ok())
    return AreaFault{"Error occurred while writing DOVRECAL.JNL", recorded};
  putUnsignedLong(post.index.bytes.data(), INDEX_SERIAL, serial);
  AppendOutcome outcome = appendPlanned(base, plan, indexCount, post.header, post.text.data(),
                                        post.text.size(), post.index);
  if (!outcome.appended()) {
    // Taken back by the append itself; what it cut is put on the disk
    // before the step goes.
    AreaFault fault = writeFault(area, outcome);
    AreaEnd end;
    end.base = &base;
    // If the area's end cannot be stored, the step stays in the journal. A failed clearing is
    // ignored because the append's own fault is returned anyway.
    if (!storeAreaEnd(run, area, end).has_value()) ignoreFailure(clearStep(run));
    return fault;
  }
  setBoardNextSerial(area.record, serialAfter(serial));
  AreaEnd end;
  end.base = &base;
  end.record = true;
  if (std::optional<AreaFault> fault = storeAreaEnd(run, area, end)) return fault;
  // A failed clearing is a fault only while the step could still undo the message; otherwise the
  // post counts as stored.
  if (DosResult cleared = clearStep(run); !cleared.ok() && stepStillRecorded(run, step))
    return AreaFault{"Error occurred while writing DOVRECAL.JNL", cleared};
  posted.serial = serial;
  posted.slot = plan.slotPosition;
  posted.headerOffset = static_cast<uint32_t>(plan.brdSize);
  return std::nullopt;
}

}  // namespace

std::optional<AreaFault> postLocalMessage(LocalPost& post, PostedMessage& posted) {
  MailRun run;
  run.dataPath = post.dataPath;
  run.msgsPath = post.msgsPath;
  std::string boards = post.dataPath + "BOARDS.DAT";
  if (DosResult opened = openBoardFile(run.areaFile, boards); !opened.ok())
    return AreaFault{formatMessage("Could not open %s", boards.c_str()), opened};
  AreaContext area;
  if (!readAreaAt(run, post.recordIndex, area) || area.name != post.areaName)
    return AreaFault{formatMessage("%s is no longer record %d of %s", post.areaName.c_str(),
                                   static_cast<int>(post.recordIndex), boards.c_str()),
                     DosResult{}};
  // Runs before the base is opened, so the plan measures files that an earlier step no longer has
  // a claim on.
  if (std::optional<AreaFault> fault = openJournalForArea(run, area)) return fault;
  MessageBase base;
  if (DosResult opened = openMessageBase(base, run.msgsPath, area.name); !opened.ok())
    return baseNotOpened(run, area, opened);
  std::optional<AreaFault> fault = append(run, area, post, posted, base);
  closeMessageBase(base);
  return fault;
}
