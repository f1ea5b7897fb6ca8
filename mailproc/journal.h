// DOVRECAL.JNL, in the DATA directory: the steps of the run that are under
// way, one per area, so that a run cut short at any instant (a kill, a
// full disk, a power cut) is made good by the next run before it touches
// the area again.
//
// What a power cut may leave
// --------------------------
// The host hands every write to its page cache; only a sync puts it on the
// disk. After a power cut:
//   (a) a file's bytes written since its last sync (dosCommit, fsync) may
//       be lost, each write alone or all of them, in any combination;
//   (b) a directory's entries made since its last sync (a file created,
//       linked, renamed or removed there) may be lost, each alone or in
//       any combination the order allows;
//   (c) a file created, or linked or renamed under its name, and not
//       synced since may be there empty or zero-filled (ext4's delayed
//       allocation), even where its entry survives;
//   (d) what was synced stays, and a write of at most 128 bytes within one
//       sector is there whole or not at all (the record below is checked
//       by its CRC all the same).
// A kill loses nothing the host was handed; it is the case of a power cut
// in which nothing is lost.
//
// The ordering rules
// ------------------
// Each rule names the function that keeps it.
//   1. Write-ahead: a step is on the disk before any write that it
//      describes is made (writeStep: the record, then dosCommitData; a
//      journal created by this run has its entry synced once, too).
//   2. An append's step claims its place before the bytes go there: the
//      .BRD's end and the end of our bytes, the first slot, the .MIX's
//      end and the end of our records; a batch that goes beyond the claim
//      claims more first (claimAppend in toss_store.cpp; postLocalMessage
//      in local_post.cpp).
//   3. The base (.BRD, .MIX) is on the disk before the mark, BOARDS.DAT
//      and the clearing of the step; a base this run created has its
//      directory synced with it (finishArea, storeAreaEnd: commitBase in
//      area_end.cpp).
//   4. The mark is on the disk (with its directory when the file is new)
//      before anything counts on it: saveMark commits it (and syncs the
//      holding directory when it created the file).
//   5. BOARDS.DAT's next serial is on the disk before the step that stored
//      messages with the serials below it is cleared, so it is never behind
//      the serials stored (storeAreaEnd: storeBoardRecord, committed).
//   6. The clearing of a step is the commit point of its area, and is on
//      the disk before the area is touched again (clearStep: the record,
//      then dosCommitData). A step not cleared is undone by the next run:
//      an append taken back (takeBackAppend) and the mark and next serial
//      of before it stored again.
//   7. Every export of an area and its directory entry are on the disk
//      before the .MIX says that one of them is sent: the exports of an
//      area are written, then synced in one round (dosSyncFileSystem),
//      then marked (scan.cpp, markExported).
//   8. PURGE's deletions and the rename of its last message are on the
//      disk (a sync of the holding directory each) before the mark goes
//      back to its start (purge_reset.cpp, purgeArea and purgeLast).
//   9. A step that cannot be finished holds its area back, alone: its
//      record stays in its own slot, the area is passed over and reported
//      on every run until the step can be finished, and the other areas
//      go on in the other slots (openJournal, holdArea).
// The syncs are batched per area, never per message: one step (and one
// more per claim beyond the first, per 8 MiB of messages) and a commit of
// the base, the mark and BOARDS.DAT for an area's toss; one step, one
// round for all exports and a commit of the .MIX and the mark for its
// scan.
//
// The steps
// ---------
//   APPEND  messages into the base of an area: the toss of an area (a
//           single message over a free slot inside the .MIX is an append
//           of one), or one local message (local_post.h). Undone when not
//           cleared: what of our bytes and records reached the files is
//           taken back (the .BRD cut back to its end before while it ends
//           within our bytes, our records freed or cut off), the mark and
//           the next serial of before stored again; the messages are then
//           tossed by the next TOSS.
//   EXPORT  the exports of an area's scan, numbered from firstNumber, of
//           the sendable index records from firstPosition on. Finished
//           when not cleared: each *.MSG from firstNumber on that is, byte
//           for byte, the export of the next sendable record is marked
//           sent; an empty or zero-filled one is removed; the mark becomes
//           the last export found whole (or markBefore).
//   PURGE   the deletions in a holding directory, its last message
//           lastNumber going last by a rename to N.MS~ (taken only where
//           this run's TOSS left nothing waiting there). Finished when not
//           cleared: while neither the rename nor the mark's return reached
//           the disk, every message up to lastNumber is deleted again (the
//           mailer numbers its files above the highest one there, so they
//           are all old); the mark is set to finalMark.
//
// Layout: the file is a row of 128-byte slots, slot k at k x 128, one
// step each; integers little-endian.
//
//   offset  width  field
//   0       4      tag "DVJ2"
//   4       1      kind: 0 none, 1 APPEND, 2 EXPORT, 3 PURGE
//   5       1      flags: 1 (APPEND) a local message: no mark
//   6       4      recordIndex of the area in BOARDS.DAT
//   10      9      area name, PString 8
//   19      2      markBefore (APPEND, EXPORT) or finalMark (PURGE)
//   APPEND
//   21      4      brdStart: the .BRD's end before
//   25      4      brdEnd: the end of our bytes as claimed
//   29      4      mixStart: where records added behind the .MIX begin
//   33      4      mixEnd: the end of our records as claimed
//   37      4      firstSlot: the first index slot used
//   41      4      serialBefore: the area's next serial before
//   45      2      firstNumber (*.MSG, 0 for a local message)
//   47      2      lastNumber
//   49      4      count of messages claimed
//   EXPORT
//   21      4      firstPosition: the .MIX position of the first export
//   25      2      firstNumber
//   PURGE
//   21      2      lastNumber
//   ...            zero up to 124
//   124     4      CRC-32 of bytes 0-123
//
// A slot that is not whole (wrong tag or CRC) holds no step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mailproc/area_walk.h"
#include "mailproc/mail_run.h"
#include "platform/dos_result.h"

constexpr size_t JOURNAL_RECORD_SIZE = 128;

// The area a step belongs to, as BOARDS.DAT had it.
struct StepArea {
  int32_t recordIndex = 0;
  std::string name;
};

struct AppendStep {
  StepArea area;
  bool local = false;
  int16_t markBefore = 0;
  uint32_t brdStart = 0;
  uint32_t brdEnd = 0;
  uint32_t mixStart = 0;
  uint32_t mixEnd = 0;
  uint32_t firstSlot = 0;
  uint32_t serialBefore = 0;
  int16_t firstNumber = 0;
  int16_t lastNumber = 0;
  uint32_t count = 0;
};

struct ExportStep {
  StepArea area;
  int16_t markBefore = 0;
  uint32_t firstPosition = 0;
  int16_t firstNumber = 0;
};

struct PurgeStep {
  StepArea area;
  int16_t finalMark = 0;
  int16_t lastNumber = 0;
};

using JournalStep = std::variant<std::monostate, AppendStep, ExportStep, PurgeStep>;

void encodeStep(const JournalStep& step, uint8_t* bytes);
// False for bytes that are not a whole record.
bool decodeStep(const uint8_t* bytes, JournalStep& step);
// The step's area; null for no step.
const StepArea* stepArea(const JournalStep& step);

// A fault of an area's step: the text to report and what failed below it.
struct AreaFault {
  std::string text;
  DosResult cause;
};

// "Could not open the message base MSGS\AREA.BRD / .MIX", with its cause.
AreaFault baseNotOpened(const MailRun& run, const AreaContext& area, const DosResult& cause);

// The temporary name of message number under holding: "N.MS~".
std::string pendingMessageName(const std::string& holding, int number);

// Opens (or creates) DOVRECAL.JNL and reads its slots into steps (a slot
// that is not whole as no step); the failure when it cannot be opened.
// (The steps are finished by openJournal, journal_replay.h.)
DosResult openJournalFile(MailRun& run, std::vector<JournalStep>& steps);
// Whether the area is held back by a step that could not be finished.
bool isAreaHeld(const MailRun& run, const AreaContext& area);
// The area's held step reported once more, where a function passes over
// it: "AREA is held back: ...".
void reportHeldArea(MailRun& run, const AreaContext& area);

// Records the area's step (a new one, or the same one claiming more) in
// its slot and puts it on the disk; the failure, when it could not be,
// and the step must then not be taken.
DosResult writeStep(MailRun& run, const JournalStep& step);
// Whether the current area has a step recorded.
bool holdsStep(const MailRun& run);
// The commit point of the area: its step cleared on the disk.
DosResult clearStep(MailRun& run);
// The current step stays in its slot for the next run.
void keepStep(MailRun& run);
// The area's step could not be finished: it stays in its slot for the
// next run, and the area is held back for the rest of this one.
void holdArea(MailRun& run, const AreaContext& area, const std::string& why);
