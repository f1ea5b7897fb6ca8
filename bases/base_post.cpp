#include "bases/base_post.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "datafiles/message_base.h"
#include "mailproc/holding_directory.h"
#include "mailproc/journal.h"
#include "mailproc/run_fault.h"
#include "mailproc/run_lock.h"
#include "platform/clock.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/file_lock.h"
#include "platform/program_exit.h"

namespace {

uint32_t serialAfter(uint32_t serial) {
  return serial + 1 == 0 ? 1 : serial + 1;
}

[[noreturn]] void failOn(const std::string& what, const DosResult& cause) {
  failTool(what + (cause.ok() ? "" : " (" + describeCause(cause) + ")"));
}

// Held until the post ends, however it ends.
struct HeldLock {
  FileLock lock;
  ~HeldLock() { unlockFile(lock); }
};

void takeLock(FileLock& lock, const BoardSite& site) {
  std::string path = site.dataPath + LOCK_FILE_NAME;
  DosResult failure;
  LockAttempt attempt = tryLockFile(lock, path, failure);
  if (attempt == LockAttempt::HeldElsewhere) {
    int wait = lockWaitSeconds();
    std::fprintf(stderr, "%s: a DOVRECAL run holds %s; waiting for it to end, at most %d s\n",
                 programName().c_str(), path.c_str(), wait);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    while (attempt == LockAttempt::HeldElsewhere && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(LOCK_POLL_INTERVAL);
      attempt = tryLockFile(lock, path, failure);
    }
    if (attempt == LockAttempt::HeldElsewhere)
      failTool(
          "a DOVRECAL run held " + path + " for " + std::to_string(wait) + " s; nothing was posted",
          EXIT_BASE_LOCKED);
  }
  if (attempt == LockAttempt::Failed) failOn("cannot lock " + path, failure);
}

struct Journal {
  DosFile file;
  std::string path;
  ~Journal() { dosCloseQuietly(file); }
};

// Opens DOVRECAL.JNL, which must hold no step.
void openJournalFile(Journal& journal, const BoardSite& site) {
  journal.path = site.dataPath + "DOVRECAL.JNL";
  DosResult opened = dosOpen(journal.file, journal.path, OpenAccess::ReadWrite);
  if (opened.error == DOS_FILE_NOT_FOUND) opened = dosCreate(journal.file, journal.path);
  if (!opened.ok()) failOn("cannot open " + journal.path + "; nothing was posted", opened);
  std::array<uint8_t, JOURNAL_SIZE> bytes{};
  size_t got = 0;
  JournalRecord record;
  if (dosReadAt(journal.file, 0, bytes.data(), bytes.size(), got).ok() && got == bytes.size() &&
      decodeJournal(bytes.data(), record) && record.step != JournalStep::None)
    failTool(journal.path + " holds a step of a DOVRECAL run cut short (in " + record.areaName +
             "); run dovrecal (any function) to finish it, then post again; nothing was posted");
}

// The record written and committed; false when either failed.
bool writeJournal(Journal& journal, const JournalRecord& record) {
  std::array<uint8_t, JOURNAL_SIZE> bytes{};
  encodeJournal(record, bytes.data());
  size_t written = 0;
  return dosWriteAt(journal.file, 0, {{bytes.data(), bytes.size()}}, written).ok() &&
         written == bytes.size() && dosCommit(journal.file).ok();
}

struct OpenBoards {
  BoardFile boards;
  ~OpenBoards() { closeBoardFile(boards); }
};

// The area's record as it is now, under the lock.
BoardRecord currentRecord(OpenBoards& open, const BoardSite& site, const BaseArea& area) {
  std::string path = boardsPath(site);
  DosResult opened = openBoardFile(open.boards, path);
  if (!opened.ok()) failOn("cannot open " + path + " for writing; nothing was posted", opened);
  BoardRecord record;
  size_t got = 0;
  DosResult read = dosReadAt(open.boards.file, int64_t{area.recordIndex} * BOARD_RECORD_SIZE,
                             record.bytes.data(), BOARD_RECORD_SIZE, got);
  if (!read.ok() || got != BOARD_RECORD_SIZE || record.bytes != area.record.bytes) {
    // Only nextSerial may have moved since the areas were read.
    BoardRecord expected = area.record;
    if (got == BOARD_RECORD_SIZE) setBoardNextSerial(expected, boardNextSerial(record));
    if (!read.ok() || got != BOARD_RECORD_SIZE || record.bytes != expected.bytes)
      failOn(path + " changed while the post began; nothing was posted", read);
  }
  return record;
}

int16_t currentMark(const BaseArea& area) {
  AreaContext context;
  context.record = area.record;
  context.recordIndex = area.recordIndex;
  context.holding = area.holding;
  context.name = area.name;
  context.type = area.type;
  loadMark(context);
  return context.mark;
}

struct OpenBase {
  MessageBase base;
  ~OpenBase() { closeMessageBase(base); }
};

// Whether index slot position holds the message of the plan and serial.
bool slotHolds(MessageBase& base, const AppendPlan& plan, uint32_t serial) {
  IndexRecord slot;
  return readIndexRecord(base, plan.slotPosition, slot) &&
         indexHeaderOffset(slot) == static_cast<uint32_t>(plan.brdSize) &&
         indexSerial(slot) == serial;
}

}  // namespace

PostOutcome postMessage(const BoardSite& site, const BaseArea& area, const PostRequest& request) {
  HeldLock held;
  takeLock(held.lock, site);
  Journal journal;
  openJournalFile(journal, site);
  OpenBoards boards;
  BoardRecord record = currentRecord(boards, site, area);

  OpenBase open;
  forgetDosFailure();
  if (!openMessageBase(open.base, site.msgsPath, area.name))
    failOn("cannot open or create " + brdPath(site, area) + " and " + mixPath(site, area) +
               "; nothing was posted",
           lastDosFailure());
  uint32_t indexCount = countIndexRecords(open.base);
  PostOutcome outcome;
  outcome.serial = boardNextSerial(record);
  outcome.number = indexCount + 1;  // every record in front of the first free slot is used

  MessageHeaderRecord header = tossedMessageHeader(request.from, request.to, request.subject, "");
  IndexRecord index = tossedIndexRecord(outcome.serial, dosNow());
  setIndexStatus(index, MIX_LIVE);
  AppendPlan plan;
  AppendResult refused;
  forgetDosFailure();
  if (!planAppend(open.base, indexCount, request.text.size(), plan, refused)) {
    if (refused == AppendResult::MessageNotWritten && lastDosFailure().ok())
      failTool(area.name +
               ".BRD has no room for the message below its 4 GiB limit; nothing "
               "was posted");
    failOn("cannot measure " + area.name + ".BRD and .MIX; nothing was posted", lastDosFailure());
  }

  int16_t mark = currentMark(area);
  JournalRecord step;
  step.step = JournalStep::Toss;
  step.recordIndex = area.recordIndex;
  step.areaName = area.name;
  step.number = mark;  // a post leaves the mark as it stands
  step.markBefore = mark;
  step.brdSize = static_cast<uint32_t>(plan.brdSize);
  step.slotPosition = plan.slotPosition;
  step.slotWasInside = plan.slotWasInside;
  step.oldSlot = plan.slot;
  step.serial = outcome.serial;
  step.textLength = static_cast<uint32_t>(request.text.size());
  forgetDosFailure();
  if (!writeJournal(journal, step))
    failOn("cannot write " + journal.path + "; nothing was posted", lastDosFailure());

  forgetDosFailure();
  AppendResult appended = appendPlanned(open.base, plan, indexCount, header, request.text.data(),
                                        request.text.size(), index);
  if (appended != AppendResult::Appended) {
    DosResult cause = lastDosFailure();
    // The message was taken back; so is its step, unless a byte of it
    // might still count, which the next DOVRECAL run then settles.
    bool cleared = !slotHolds(open.base, plan, outcome.serial) && writeJournal(journal, {});
    failOn(std::string("cannot write ") + area.name +
               (appended == AppendResult::MessageNotWritten ? ".BRD" : ".MIX") +
               "; nothing was posted" +
               (cleared ? "" : " (the next dovrecal run takes back what was begun)"),
           cause);
  }
  forgetDosFailure();
  if (!commitMessageBase(open.base)) {
    outcome.warning = area.name + ".BRD and .MIX could not be committed to the disk (" +
                      describeCause(lastDosFailure()) + "); " + journal.path +
                      " keeps the step for the next dovrecal run";
    return outcome;
  }
  setBoardNextSerial(record, serialAfter(outcome.serial));
  forgetDosFailure();
  if (!writeBoardBack(boards.boards, static_cast<uint32_t>(area.recordIndex), record) ||
      !dosCommit(boards.boards.file).ok()) {
    outcome.warning = "the next serial could not be stored in " + boardsPath(site) + " (" +
                      describeCause(lastDosFailure()) + "); " + journal.path +
                      " keeps it for the next dovrecal run";
    return outcome;
  }
  forgetDosFailure();
  if (!writeJournal(journal, {}))
    outcome.warning = "the step could not be cleared in " + journal.path + " (" +
                      describeCause(lastDosFailure()) + "); the next dovrecal run clears it";
  return outcome;
}
