/*
 * Records the steps of work on the areas in DOVRECAL.JNL, one fixed-size record with a checksum
 * per slot, so that a later run can read back those never cleared. openJournalFile comes first and
 * hands over what the slots hold; writeStep then stores the current step, and clearStep empties
 * its slot or keepStep leaves it for later. They share run.journal, where slot is the current
 * step's place (-1 for none), kept marks slots not to be reused and held lists the areas set aside
 * with the reason.
 */
#include "mailproc/journal.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "datafiles/bytes.h"
#include "mailproc/area_report.h"
#include "mailproc/console.h"
#include "mailproc/log.h"
#include "mailproc/run_fault.h"
#include "platform/dos_errors.h"
#include "platform/dos_failure.h"
#include "platform/dos_open.h"
#include "platform/dos_sync.h"

namespace {

constexpr size_t J_TAG = 0;
constexpr size_t J_KIND = 4;
constexpr size_t J_FLAGS = 5;
constexpr size_t J_RECORD_INDEX = 6;
constexpr Field J_AREA_NAME{10, 8};
constexpr size_t J_MARK = 19;
// APPEND
constexpr size_t J_BRD_START = 21;
constexpr size_t J_BRD_END = 25;
constexpr size_t J_MIX_START = 29;
constexpr size_t J_MIX_END = 33;
constexpr size_t J_FIRST_SLOT = 37;
constexpr size_t J_SERIAL_BEFORE = 41;
constexpr size_t J_FIRST_NUMBER = 45;
constexpr size_t J_LAST_NUMBER = 47;
constexpr size_t J_COUNT = 49;
// EXPORT
constexpr size_t J_FIRST_POSITION = 21;
// The kinds share the bytes from 21 on, each with its own layout, so these offsets mean something
// only once J_KIND is known.
constexpr size_t J_EXPORT_FIRST_NUMBER = 25;
// PURGE
constexpr size_t J_PURGE_LAST_NUMBER = 21;
constexpr size_t J_CRC = 124;
// These tie the layout together: the name takes 10 + 8 + 1 bytes and ends at 19, the longest
// layout ends at 49 + 4 = 53, and the checksum at 124 fills the record to 128. A moved field must
// keep them true.
static_assert(J_AREA_NAME.offset + J_AREA_NAME.capacity + 1 == J_MARK);
static_assert(J_COUNT + 4 <= J_CRC);
static_assert(J_CRC + 4 == JOURNAL_RECORD_SIZE);

constexpr uint8_t KIND_NONE = 0;
constexpr uint8_t KIND_APPEND = 1;
constexpr uint8_t KIND_EXPORT = 2;
constexpr uint8_t KIND_PURGE = 3;
constexpr uint8_t FLAG_LOCAL = 0x01;
constexpr char TAG[4] = {'D', 'V', 'J', '2'};

// Covers the 124 bytes before the checksum itself, so every other field must be in place before it
// is taken.
uint32_t crcOf(const uint8_t* bytes) {
  return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(J_CRC)));
}

void putArea(uint8_t* bytes, const StepArea& area) {
  putLong(bytes, J_RECORD_INDEX, area.recordIndex);
  // The name is cut to the 8 characters the field holds, so getArea returns a longer one
  // shortened.
  putPString(bytes, J_AREA_NAME, area.name.substr(0, J_AREA_NAME.capacity));
}

StepArea getArea(const uint8_t* bytes) {
  return StepArea{getLong(bytes, J_RECORD_INDEX), getPString(bytes, J_AREA_NAME)};
}

// Widened before the multiplication, so that a high slot cannot overflow an int. Slot 3 starts at
// 384.
int64_t slotOffset(int slot) {
  return static_cast<int64_t>(slot) * static_cast<int64_t>(JOURNAL_RECORD_SIZE);
}

// Succeeds only when the record has been written and committed. For a journal file newly created
// its directory is synced too; created stays set until that works, so a failure is tried again at
// the next write.
DosResult writeSlot(MailJournal& journal, int slot, const JournalStep& step) {
  std::array<uint8_t, JOURNAL_RECORD_SIZE> bytes{};
  encodeStep(step, bytes.data());
  size_t written = 0;
  if (DosResult wrote =
          dosWriteAt(journal.file, slotOffset(slot), {{bytes.data(), bytes.size()}}, written);
      !wrote.ok())
    return wrote;
  if (DosResult committed = dosCommitData(journal.file); !committed.ok()) return committed;
  if (journal.created) {
    if (DosResult synced = dosSyncDirectoryOf(journal.file); !synced.ok()) return synced;
    journal.created = false;
  }
  return {};
}

// The lowest slot not kept, or one past the end when all are, which makes the file grow: kept
// {true, false, true} gives 1, {true, true} gives 2.
int freeSlot(const MailJournal& journal) {
  for (size_t k = 0; k < journal.kept.size(); ++k)
    if (!journal.kept[k]) return static_cast<int>(k);
  return static_cast<int>(journal.kept.size());
}

void keepSlot(MailJournal& journal, int slot) {
  // Slots skipped over by the growth count as free.
  if (journal.kept.size() <= static_cast<size_t>(slot))
    journal.kept.resize(static_cast<size_t>(slot) + 1, false);
  journal.kept[static_cast<size_t>(slot)] = true;
}

}  // namespace

DosResult openJournalFile(MailRun& run, std::vector<JournalStep>& steps) {
  MailJournal& journal = run.journal;
  std::string path = run.dataPath + "DOVRECAL.JNL";
  DosResult opened = dosOpen(journal.file, path, OpenAccess::ReadWrite);
  // Only a missing file is created; any other failure to open goes back to the caller, and an
  // existing journal is not replaced.
  if (opened.error == DOS_FILE_NOT_FOUND) {
    opened = dosCreate(journal.file, path);
    journal.created = opened.ok();
  }
  if (!opened.ok()) return opened;
  std::array<uint8_t, JOURNAL_RECORD_SIZE> bytes{};
  for (int slot = 0;; ++slot) {
    size_t got = 0;
    // A failed or short read ends the list, so a partial record at the end of the file is not
    // taken as a step.
    if (!dosReadAt(journal.file, slotOffset(slot), bytes.data(), bytes.size(), got).ok() ||
        got != bytes.size())
      break;
    JournalStep step;
    // A record that does not decode still takes its place as an empty step, so that an index in
    // steps is also the slot number in the file.
    if (!decodeStep(bytes.data(), step)) step = std::monostate{};
    steps.push_back(step);
  }
  // All slots start out free: the next writeStep may overwrite a step read here unless its slot is
  // marked as kept first.
  journal.kept.assign(steps.size(), false);
  return {};
}

void encodeStep(const JournalStep& step, uint8_t* bytes) {
  // bytes must have room for a whole record. Clearing it first gives the fields a kind does not
  // use a fixed value under the checksum.
  std::fill_n(bytes, JOURNAL_RECORD_SIZE, 0);
  std::copy(TAG, TAG + 4, bytes + J_TAG);
  if (const auto* a = std::get_if<AppendStep>(&step)) {
    putByte(bytes, J_KIND, KIND_APPEND);
    putByte(bytes, J_FLAGS, a->local ? FLAG_LOCAL : 0);
    putArea(bytes, a->area);
    putInteger(bytes, J_MARK, a->markBefore);
    putUnsignedLong(bytes, J_BRD_START, a->brdStart);
    putUnsignedLong(bytes, J_BRD_END, a->brdEnd);
    putUnsignedLong(bytes, J_MIX_START, a->mixStart);
    putUnsignedLong(bytes, J_MIX_END, a->mixEnd);
    putUnsignedLong(bytes, J_FIRST_SLOT, a->firstSlot);
    putUnsignedLong(bytes, J_SERIAL_BEFORE, a->serialBefore);
    putInteger(bytes, J_FIRST_NUMBER, a->firstNumber);
    putInteger(bytes, J_LAST_NUMBER, a->lastNumber);
    putUnsignedLong(bytes, J_COUNT, a->count);
  } else if (const auto* e = std::get_if<ExportStep>(&step)) {
    putByte(bytes, J_KIND, KIND_EXPORT);
    putArea(bytes, e->area);
    putInteger(bytes, J_MARK, e->markBefore);
    putUnsignedLong(bytes, J_FIRST_POSITION, e->firstPosition);
    putInteger(bytes, J_EXPORT_FIRST_NUMBER, e->firstNumber);
  } else if (const auto* p = std::get_if<PurgeStep>(&step)) {
    putByte(bytes, J_KIND, KIND_PURGE);
    putArea(bytes, p->area);
    putInteger(bytes, J_MARK, p->finalMark);
    putInteger(bytes, J_PURGE_LAST_NUMBER, p->lastNumber);
  } else {
    putByte(bytes, J_KIND, KIND_NONE);
  }
  putUnsignedLong(bytes, J_CRC, crcOf(bytes));
}

// False means a wrong tag, checksum or kind, and step is then empty. An empty step also comes from
// a cleared record, but with true, so the result tells the two apart.
bool decodeStep(const uint8_t* bytes, JournalStep& step) {
  step = std::monostate{};
  if (!std::equal(TAG, TAG + 4, bytes + J_TAG) || getUnsignedLong(bytes, J_CRC) != crcOf(bytes))
    return false;
  switch (getByte(bytes, J_KIND)) {
    case KIND_NONE:
      return true;
    case KIND_APPEND: {
      AppendStep a;
      a.area = getArea(bytes);
      a.local = getByte(bytes, J_FLAGS) & FLAG_LOCAL;
      a.markBefore = getInteger(bytes, J_MARK);
      a.brdStart = getUnsignedLong(bytes, J_BRD_START);
      a.brdEnd = getUnsignedLong(bytes, J_BRD_END);
      a.mixStart = getUnsignedLong(bytes, J_MIX_START);
      a.mixEnd = getUnsignedLong(bytes, J_MIX_END);
      a.firstSlot = getUnsignedLong(bytes, J_FIRST_SLOT);
      a.serialBefore = getUnsignedLong(bytes, J_SERIAL_BEFORE);
      a.firstNumber = getInteger(bytes, J_FIRST_NUMBER);
      a.lastNumber = getInteger(bytes, J_LAST_NUMBER);
      a.count = getUnsignedLong(bytes, J_COUNT);
      step = a;
      return true;
    }
    case KIND_EXPORT: {
      ExportStep e;
      e.area = getArea(bytes);
      e.markBefore = getInteger(bytes, J_MARK);
      e.firstPosition = getUnsignedLong(bytes, J_FIRST_POSITION);
      e.firstNumber = getInteger(bytes, J_EXPORT_FIRST_NUMBER);
      step = e;
      return true;
    }
    case KIND_PURGE: {
      PurgeStep p;
      p.area = getArea(bytes);
      p.finalMark = getInteger(bytes, J_MARK);
      p.lastNumber = getInteger(bytes, J_PURGE_LAST_NUMBER);
      step = p;
      return true;
    }
    default:
      return false;  // a kind no build writes
  }
}

// Points into step itself, so it is good only while step lives and is not assigned anew; null for
// an empty step.
const StepArea* stepArea(const JournalStep& step) {
  if (const auto* a = std::get_if<AppendStep>(&step)) return &a->area;
  if (const auto* e = std::get_if<ExportStep>(&step)) return &e->area;
  if (const auto* p = std::get_if<PurgeStep>(&step)) return &p->area;
  return nullptr;
}

AreaFault baseNotOpened(const MailRun& run, const AreaContext& area, const DosResult& cause) {
  return AreaFault{formatMessage("Could not open the message base %s%s.BRD / .MIX",
                                 run.msgsPath.c_str(), area.name.c_str()),
                   cause};
}

// holding must already end in its separator. Number 12 gives "12.MS~", which the "*.MSG" listing
// of the directory does not pick up.
std::string pendingMessageName(const std::string& holding, int number) {
  return holding + std::to_string(number) + ".MS~";
}

bool isAreaHeld(const MailRun& run, const AreaContext& area) {
  // Both must match, so an area that has taken over the record index or the name of a held one is
  // not held with it.
  for (const HeldArea& held : run.journal.held)
    if (held.recordIndex == area.recordIndex && held.name == area.name) return true;
  return false;
}

void reportHeldArea(MailRun& run, const AreaContext& area) {
  for (const HeldArea& held : run.journal.held) {
    if (held.recordIndex != area.recordIndex || held.name != area.name) continue;
    showAreaFault(run, formatMessage("%s is held back: %s", area.name.c_str(), held.why.c_str()));
    return;
  }
}

DosResult writeStep(MailRun& run, const JournalStep& step) {
  MailJournal& journal = run.journal;
  // With no journal open this succeeds without storing anything; slot stays -1, so clearStep and
  // keepStep then have nothing to do.
  if (!journal.file.isOpen()) return {};
  // A second call before clearStep or keepStep rewrites the same slot, replacing the step.
  if (journal.slot < 0) journal.slot = freeSlot(journal);
  return writeSlot(journal, journal.slot, step);
}

bool holdsStep(const MailRun& run) {
  return run.journal.slot >= 0;
}

DosResult clearStep(MailRun& run) {
  MailJournal& journal = run.journal;
  if (journal.slot < 0) return {};
  DosResult cleared = writeSlot(journal, journal.slot, std::monostate{});
  // After a failed write the slot stays current, so holdsStep remains true and clearing can be
  // tried again.
  if (cleared.ok()) journal.slot = -1;
  return cleared;
}

// The record stays in the file, and the next writeStep must take another slot.
void keepStep(MailRun& run) {
  MailJournal& journal = run.journal;
  if (journal.slot >= 0) keepSlot(journal, journal.slot);
  journal.slot = -1;
}

void holdArea(MailRun& run, const AreaContext& area, const std::string& why) {
  // Done even for an area already held, so the current step is not overwritten; the list keeps the
  // first reason given.
  keepStep(run);
  if (!isAreaHeld(run, area)) run.journal.held.push_back({area.recordIndex, area.name, why});
}
