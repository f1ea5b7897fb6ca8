#include "mailproc/journal.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "datafiles/boards.h"
#include "datafiles/bytes.h"
#include "mailproc/area_line.h"
#include "mailproc/area_walk.h"
#include "mailproc/console.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/holding_directory.h"
#include "mailproc/log.h"
#include "mailproc/run_fault.h"
#include "mailproc/scan.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"

namespace {

constexpr size_t J_TAG = 0;
constexpr size_t J_STEP = 4;
constexpr size_t J_FLAGS = 5;
constexpr size_t J_RECORD_INDEX = 6;
constexpr Field J_AREA_NAME{10, 8};
constexpr size_t J_NUMBER = 19;
constexpr size_t J_MARK_BEFORE = 21;
constexpr size_t J_BRD_SIZE = 23;
constexpr size_t J_SLOT_POSITION = 27;
constexpr size_t J_SERIAL = 31;
constexpr size_t J_TEXT_LENGTH = 35;
constexpr size_t J_HEADER_OFFSET = 39;
constexpr size_t J_OLD_SLOT = 43;
constexpr size_t J_COUNT = 69;
constexpr size_t J_LAST_SERIAL = 73;
constexpr size_t J_FIRST_NUMBER = 77;
constexpr size_t J_SUM = 124;
static_assert(J_OLD_SLOT + INDEX_RECORD_SIZE == J_COUNT);
static_assert(J_FIRST_NUMBER + 2 <= J_SUM);
static_assert(J_SUM + 4 == JOURNAL_SIZE);

constexpr uint8_t FLAG_SLOT_INSIDE = 0x01;
constexpr uint8_t FLAG_ABANDONED = 0x02;
constexpr uint8_t FLAG_CRC_SUM = 0x04;
constexpr char TAG[4] = {'D', 'V', 'J', '1'};

uint32_t sumOf(const uint8_t* bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < J_SUM; ++i) sum += bytes[i];
  return sum;
}

bool writeRecord(MailJournal& journal, const JournalRecord& record) {
  if (!journal.file.isOpen()) return true;
  std::array<uint8_t, JOURNAL_SIZE> bytes{};
  encodeJournal(record, bytes.data());
  size_t written = 0;
  return dosWriteAt(journal.file, 0, {{bytes.data(), bytes.size()}}, written).ok() &&
         written == bytes.size();
}

std::string plainMessageName(const std::string& holding, int number) {
  return holding + std::to_string(number) + ".MSG";
}

bool exists(const std::string& dosPath) {
  uint8_t attributes = 0;
  return dosGetAttributes(dosPath, attributes).ok();
}

// TOSS and SCAN store the mark alone; PURGE keeps 1.MSG in step with it.
bool storeMarkOnly(MailRun& run, AreaContext& area, int16_t mark) {
  area.mark = mark;
  return saveMarkOrReport(run, area);
}

bool storeMark(MailRun& run, AreaContext& area, int16_t mark) {
  area.mark = mark;
  if (!saveMarkOrReport(run, area)) return false;
  saveMarkMessageOrReport(run, area);
  return true;
}

// Each finishes or undoes the step and stores what the area's end would
// have stored; false when that could not be done.

// Cuts file back to `to` when its size says that what lies behind `to` is
// ours alone; bytes another program appended behind ours keep them all.
template <typename Ours>
void cutBackIfOurs(DosFile& file, int64_t to, Ours ours) {
  int64_t size = 0;
  if (dosFileSize(file, size).ok() && ours(size) && dosSeek(file, to).ok())
    ignoreFailure(dosTruncate(file));
}

// The serial after s; 0 is never one.
uint32_t serialAfter(uint32_t s) {
  return s + 1 == 0 ? 1 : s + 1;
}

// What both toss replays end with: the base on the disk, then the mark and
// the area's next serial.
bool storeTossOutcome(MailRun& run, AreaContext& area, MessageBase& base, int16_t mark,
                      uint32_t nextSerial) {
  bool committed = commitMessageBase(base);
  closeMessageBase(base);
  if (!committed || !storeMarkOnly(run, area, mark)) return false;
  setBoardNextSerial(area.record, nextSerial);
  return writeAreaBack(run, area);
}

bool replayToss(MailRun& run, AreaContext& area, const JournalRecord& r) {
  MessageBase base;
  if (!openMessageBase(base, run.msgsPath, area.name)) return false;
  IndexRecord slot;
  bool stored = readIndexRecord(base, r.slotPosition, slot) &&
                indexHeaderOffset(slot) == r.brdSize && indexSerial(slot) == r.serial;
  int16_t mark = r.markBefore;
  uint32_t nextSerial = r.serial;
  if (stored) {
    mark = r.number;
    nextSerial = serialAfter(r.serial);
  } else {
    // Our header, or header and text, may lie at the end of the .BRD; cut
    // them off only while nothing lies behind them.
    int64_t ours = static_cast<int64_t>(r.brdSize) + static_cast<int64_t>(MESSAGE_HEADER_SIZE);
    cutBackIfOurs(base.brd, r.brdSize, [&](int64_t size) {
      return size == ours || size == ours + static_cast<int64_t>(r.textLength);
    });
    int64_t slotAt = static_cast<int64_t>(r.slotPosition) * INDEX_RECORD_SIZE;
    if (!r.slotWasInside) {
      cutBackIfOurs(base.mix, slotAt, [&](int64_t size) {
        return size > slotAt && size < slotAt + static_cast<int64_t>(INDEX_RECORD_SIZE);
      });
    }
  }
  return storeTossOutcome(run, area, base, mark, nextSerial);
}

bool replayTossBatch(MailRun& run, AreaContext& area, const JournalRecord& r) {
  if (r.count == 0) return false;
  MessageBase base;
  if (!openMessageBase(base, run.msgsPath, area.name)) return false;
  uint32_t lastSlot = r.slotPosition + r.count - 1;
  IndexRecord slot;
  bool stored = readIndexRecord(base, lastSlot, slot) &&
                indexHeaderOffset(slot) == r.headerOffset && indexSerial(slot) == r.lastSerial;
  int16_t mark = r.markBefore;
  uint32_t nextSerial = r.serial;
  if (stored) {
    mark = r.number;
    nextSerial = serialAfter(r.lastSerial);
  } else {
    // Our bytes, or a first part of them, may end the .BRD; cut them off
    // only while nothing lies behind them. The .MIX back to the first slot
    // of the batch, which lay at its end.
    int64_t from = r.brdSize;
    cutBackIfOurs(base.brd, from, [&](int64_t size) {
      return size > from && size <= from + static_cast<int64_t>(r.textLength);
    });
    int64_t slotAt = static_cast<int64_t>(r.slotPosition) * INDEX_RECORD_SIZE;
    int64_t slotsEnd =
        slotAt + static_cast<int64_t>(r.count) * static_cast<int64_t>(INDEX_RECORD_SIZE);
    cutBackIfOurs(base.mix, slotAt,
                  [&](int64_t size) { return size > slotAt && size <= slotsEnd; });
  }
  return storeTossOutcome(run, area, base, mark, nextSerial);
}

// Whether the holding directory's N.MSG is the file the step wrote.
bool isOurExport(const std::string& path, const JournalRecord& r) {
  DosFile file;
  if (!dosOpen(file, path, OpenAccess::ReadOnly).ok()) return false;
  int64_t size = 0;
  Bytes bytes;
  if (dosFileSize(file, size).ok() && size == static_cast<int64_t>(r.fileSize)) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    if (!dosRead(file, bytes.data(), bytes.size(), got).ok() || got != bytes.size()) bytes.clear();
  }
  dosCloseQuietly(file);
  if (bytes.empty()) return false;
  uint32_t sum =
      r.crcSum ? contentCrc(bytes.data(), bytes.size()) : contentSum(bytes.data(), bytes.size());
  return sum == r.fileSum;
}

bool replayExport(MailRun& run, AreaContext& area, const JournalRecord& r) {
  std::string pending = pendingMessageName(area.holding, r.number);
  if (exists(pending) && !dosDelete(pending).ok()) return false;
  if (r.abandoned || !isOurExport(plainMessageName(area.holding, r.number), r))
    return storeMarkOnly(run, area, r.markBefore);
  MessageBase base;
  if (!openMessageBase(base, run.msgsPath, area.name)) return false;
  IndexRecord index;
  bool ok = true;
  if (readIndexRecord(base, r.slotPosition, index) && indexHeaderOffset(index) == r.headerOffset &&
      !(indexStatus(index) & MIX_DONE)) {
    setIndexStatus(index, sentStatus(area, indexStatus(index)));
    ok = rewriteIndexRecord(base, r.slotPosition, index) && commitMessageBase(base);
  }
  closeMessageBase(base);
  return ok && storeMarkOnly(run, area, r.number);
}

bool replayPurge(MailRun& run, AreaContext& area, const JournalRecord& r) {
  std::string pending = pendingMessageName(area.holding, r.number);
  if (exists(pending)) {
    if (!dosDelete(pending).ok()) return false;
    return storeMark(run, area, r.markBefore);
  }
  loadMark(area);
  if (area.mark == r.markBefore) return true;
  // The mark still stands at H: H was not yet renamed, and the file of that
  // number is the old one (the mailer numbers its files above it).
  std::string last = plainMessageName(area.holding, r.number);
  if (exists(last)) ignoreFailure(dosDelete(last));
  return storeMark(run, area, r.markBefore);
}

const char* stepName(JournalStep step) {
  switch (step) {
    case JournalStep::Toss:
    case JournalStep::TossBatch:
      return "toss";
    case JournalStep::Export:
      return "export";
    case JournalStep::Purge:
      return "purge";
    case JournalStep::None:
      break;
  }
  return "step";
}

// counted false: the fault that keeps the step was reported (and counted)
// where it happened, so the run's summary counts it once.
void pin(MailRun& run, const std::string& text, bool counted = true) {
  run.journal.pinned = true;
  if (counted) {
    reportRunFault(run, text, lastDosFailure());
  } else {
    showAreaFault(run, text);
  }
}

}  // namespace

void encodeJournal(const JournalRecord& r, uint8_t* bytes) {
  std::fill_n(bytes, JOURNAL_SIZE, 0);
  std::copy(TAG, TAG + 4, bytes + J_TAG);
  putByte(bytes, J_STEP, static_cast<uint8_t>(r.step));
  putByte(bytes, J_FLAGS,
          static_cast<uint8_t>((r.slotWasInside ? FLAG_SLOT_INSIDE : 0) |
                               (r.abandoned ? FLAG_ABANDONED : 0) | (r.crcSum ? FLAG_CRC_SUM : 0)));
  putLong(bytes, J_RECORD_INDEX, r.recordIndex);
  putPString(bytes, J_AREA_NAME, r.areaName.substr(0, J_AREA_NAME.capacity));
  putInteger(bytes, J_NUMBER, r.number);
  putInteger(bytes, J_MARK_BEFORE, r.markBefore);
  putUnsignedLong(bytes, J_BRD_SIZE, r.brdSize);
  putUnsignedLong(bytes, J_SLOT_POSITION, r.slotPosition);
  putUnsignedLong(bytes, J_SERIAL, r.serial);
  putUnsignedLong(bytes, J_TEXT_LENGTH, r.textLength);
  putUnsignedLong(bytes, J_HEADER_OFFSET, r.headerOffset);
  std::copy(r.oldSlot.bytes.begin(), r.oldSlot.bytes.end(), bytes + J_OLD_SLOT);
  putUnsignedLong(bytes, J_COUNT, r.count);
  putUnsignedLong(bytes, J_LAST_SERIAL, r.lastSerial);
  putInteger(bytes, J_FIRST_NUMBER, r.firstNumber);
  putUnsignedLong(bytes, J_SUM, sumOf(bytes));
}

bool decodeJournal(const uint8_t* bytes, JournalRecord& r) {
  r = JournalRecord{};
  if (!std::equal(TAG, TAG + 4, bytes + J_TAG) || getUnsignedLong(bytes, J_SUM) != sumOf(bytes))
    return false;
  uint8_t step = getByte(bytes, J_STEP);
  if (step > static_cast<uint8_t>(JournalStep::TossBatch)) return false;
  r.step = static_cast<JournalStep>(step);
  uint8_t flags = getByte(bytes, J_FLAGS);
  r.slotWasInside = flags & FLAG_SLOT_INSIDE;
  r.abandoned = flags & FLAG_ABANDONED;
  r.crcSum = flags & FLAG_CRC_SUM;
  r.recordIndex = getLong(bytes, J_RECORD_INDEX);
  r.areaName = getPString(bytes, J_AREA_NAME);
  r.number = getInteger(bytes, J_NUMBER);
  r.markBefore = getInteger(bytes, J_MARK_BEFORE);
  r.brdSize = getUnsignedLong(bytes, J_BRD_SIZE);
  r.slotPosition = getUnsignedLong(bytes, J_SLOT_POSITION);
  r.serial = getUnsignedLong(bytes, J_SERIAL);
  r.textLength = getUnsignedLong(bytes, J_TEXT_LENGTH);
  r.headerOffset = getUnsignedLong(bytes, J_HEADER_OFFSET);
  std::copy(bytes + J_OLD_SLOT, bytes + J_OLD_SLOT + INDEX_RECORD_SIZE, r.oldSlot.bytes.begin());
  r.count = getUnsignedLong(bytes, J_COUNT);
  r.lastSerial = getUnsignedLong(bytes, J_LAST_SERIAL);
  r.firstNumber = getInteger(bytes, J_FIRST_NUMBER);
  return true;
}

uint32_t contentSum(const uint8_t* bytes, size_t size, uint32_t sum) {
  for (size_t i = 0; i < size; ++i) sum = (sum ^ bytes[i]) * 16777619u;
  return sum;
}

uint32_t contentCrc(const uint8_t* bytes, size_t size, uint32_t sum) {
  // crc32 takes at most a uInt at a time.
  while (size > 0) {
    uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    sum = static_cast<uint32_t>(crc32(sum, bytes, piece));
    bytes += piece;
    size -= piece;
  }
  return sum;
}

std::string pendingMessageName(const std::string& holding, int number) {
  return holding + std::to_string(number) + ".MS~";
}

void openJournal(MailRun& run) {
  MailJournal& journal = run.journal;
  std::string path = run.dataPath + "DOVRECAL.JNL";
  DosResult opened = dosOpen(journal.file, path, OpenAccess::ReadWrite);
  if (opened.error == DOS_FILE_NOT_FOUND) opened = dosCreate(journal.file, path);
  if (!opened.ok()) {
    reportRunFault(run, formatMessage("Could not open %s", path.c_str()), opened);
    return;
  }
  std::array<uint8_t, JOURNAL_SIZE> bytes{};
  size_t got = 0;
  JournalRecord record;
  bool recorded = dosRead(journal.file, bytes.data(), bytes.size(), got).ok() &&
                  got == bytes.size() && decodeJournal(bytes.data(), record) &&
                  record.step != JournalStep::None;
  if (!recorded) {
    // A new journal, or one whose last write was cut: write it whole.
    forgetDosFailure();
    if (!writeRecord(journal, JournalRecord{})) {
      reportRunFault(run, formatMessage("Error occurred while writing %s", path.c_str()),
                     lastDosFailure());
    }
    return;
  }
  AreaContext area;
  if (!readAreaAt(run, record.recordIndex, area) || area.name != record.areaName) {
    // BOARDS.DAT was changed since: the step's area is not there to finish.
    writeLogFormatted(run.log, "Journal - %s: area no longer at record %d, step dropped",
                      record.areaName.c_str(), static_cast<int>(record.recordIndex));
    if (!writeRecord(journal, JournalRecord{})) journal.pinned = true;
    return;
  }
  // A file that stops the step is reported where it fails, by name; the
  // step's own report then says what it means for the run.
  int faultsBefore = run.faults;
  forgetDosFailure();
  bool done = false;
  switch (record.step) {
    case JournalStep::Toss:
      done = replayToss(run, area, record);
      break;
    case JournalStep::TossBatch:
      done = replayTossBatch(run, area, record);
      break;
    case JournalStep::Export:
      done = replayExport(run, area, record);
      break;
    case JournalStep::Purge:
      done = replayPurge(run, area, record);
      break;
    case JournalStep::None:
      break;
  }
  if (done && writeRecord(journal, JournalRecord{})) {
    if (record.step == JournalStep::TossBatch) {
      writeLogFormatted(run.log,
                        "Journal - %s: the toss of #%d to #%d cut short by the last run, finished",
                        area.name.c_str(), record.firstNumber, record.number);
    } else {
      writeLogFormatted(run.log, "Journal - %s: the %s of #%d cut short by the last run, finished",
                        area.name.c_str(), stepName(record.step), record.number);
    }
    return;
  }
  pin(run,
      formatMessage("The %s cut short in %s by the last run could not be finished; nothing "
                    "is done until it can",
                    stepName(record.step), area.name.c_str()),
      run.faults == faultsBefore);
}

bool recordStep(MailRun& run, const JournalRecord& record) {
  if (run.journal.pinned || !writeRecord(run.journal, record)) return false;
  run.journal.holdsStep = true;
  return true;
}

void endAreaSteps(MailRun& run, bool stored, const std::string& areaName) {
  if (!run.journal.holdsStep) return;
  forgetDosFailure();
  if (stored && writeRecord(run.journal, JournalRecord{})) {
    run.journal.holdsStep = false;
    return;
  }
  pin(run,
      formatMessage("The mark of %s could not be stored; DOVRECAL.JNL keeps it for the next "
                    "run, and nothing more is done in this one",
                    areaName.c_str()),
      stored);
}
