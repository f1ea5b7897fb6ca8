// DOVRECAL.JNL, in the DATA directory: the one step of the run that is
// under way, so that a run killed at any instant (a reboot, the OOM killer,
// a cron timeout) is finished or undone by the next one before it does
// anything else.
//
// The mark in HI-WATER.MRK, the area's next serial in BOARDS.DAT and the
// status bytes of the .MIX are stored once per area, at its end; the
// messages go into the base one by one or a batch at a time (or out as
// *.MSG one by one). Without a record
// of the step under way, a run killed in mid-area leaves messages in the
// base that the mark does not know of (the next TOSS stores them again
// with the same serials), or exported files that the mark does not cover
// (the next TOSS takes them back). So before each message's (or batch's)
// commit point the step is written here, in place, in one fixed-size
// record:
//
//   TOSS    message n into the base at .BRD end E, index slot k (and the
//           slot's old bytes), serial s; the messages up to markBefore are
//           stored. Committed when slot k holds headerOffset E and serial
//           s: the mark becomes n and the next serial s + 1; otherwise the
//           message is taken back, the mark becomes markBefore and the
//           next serial s.
//   TOSS BATCH  messages first to n, count of them stored, into the base
//           at .BRD end E, the bytes behind it, and index slots k to
//           k + count - 1 at the end of the .MIX, with serials s to the
//           last serial t; the messages up to markBefore are stored.
//           Committed when the last slot holds headerOffset h of the last
//           message and serial t: the mark becomes n and the next serial
//           t + 1; otherwise the batch is taken back whole (the .BRD cut
//           back to E while it ends inside or at the end of our bytes, the
//           .MIX to slot k), the mark becomes markBefore and the next
//           serial s.
//   EXPORT  message of index slot k (at headerOffset h) as N.MSG of
//           size z and content sum c, written without a name (or as N.MS~,
//           a name the echo utility does not pack) and named when whole.
//           N.MSG there with size z and sum c: the export is done (slot k
//           marked sent, mark N); otherwise it is undone (N.MS~ removed,
//           mark N - 1, the message stays sendable).
//   PURGE   the last message H of a holding directory, renamed to H.MS~
//           and removed after the mark has gone back to finalMark (the mark
//           stood at H while the others were deleted, so neither the old
//           files nor the mailer's next ones are misjudged by a kill).
//
// Layout, 128 bytes, integers little-endian:
//
//   offset  width  field
//   0       4      "DVJ1"
//   4       1      step: 0 none, 1 TOSS, 2 EXPORT, 3 PURGE, 4 TOSS BATCH
//   5       1      flags: 1 the slot lay inside the .MIX, 2 export given up,
//                         4 c is the CRC-32 of the file (else its FNV-1a)
//   6       4      recordIndex of the area in BOARDS.DAT
//   10      9      area name, PString 8
//   19      2      n / N / H (16-bit signed)
//   21      2      markBefore (TOSS, EXPORT) or finalMark (PURGE)
//   23      4      .BRD end E
//   27      4      index slot k
//   31      4      serial s / content sum c
//   35      4      text length of the message / file size z / the
//                  batch's bytes in the .BRD
//   39      4      headerOffset h (of the batch's last message)
//   43      26     the slot's old bytes (zero in a batch)
//   69      4      count of the batch's messages (else zero)
//   73      4      serial t of the batch's last message (else zero)
//   77      2      number of the batch's first message (else zero)
//   79      45     zero
//   124     4      sum of bytes 0-123
//
// A record that is not whole (wrong tag or sum) counts as no step.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/message_base.h"
#include "mailproc/mail_run.h"

constexpr size_t JOURNAL_SIZE = 128;

enum class JournalStep : uint8_t { None = 0, Toss = 1, Export = 2, Purge = 3, TossBatch = 4 };

struct JournalRecord {
  JournalStep step = JournalStep::None;
  bool slotWasInside = false;
  bool abandoned = false;
  // fileSum is crc32() of zlib; records of earlier runs carry contentSum.
  bool crcSum = false;
  int32_t recordIndex = 0;
  std::string areaName;
  int16_t number = 0;
  int16_t markBefore = 0;
  uint32_t brdSize = 0;
  uint32_t slotPosition = 0;
  union {
    uint32_t serial = 0;
    uint32_t fileSum;
  };
  union {
    uint32_t textLength = 0;
    uint32_t fileSize;
  };
  uint32_t headerOffset = 0;
  IndexRecord oldSlot;
  uint32_t count = 0;
  uint32_t lastSerial = 0;
  int16_t firstNumber = 0;
};

void encodeJournal(const JournalRecord& record, uint8_t* bytes);
// False for bytes that are not a whole record.
bool decodeJournal(const uint8_t* bytes, JournalRecord& record);

// FNV-1a over the bytes, going on from sum: the content sum of an
// exported file in records of earlier runs.
uint32_t contentSum(const uint8_t* bytes, size_t size, uint32_t sum = 2166136261u);
// The CRC-32 of the bytes, going on from sum: the content sum of an
// exported file (crcSum), a few times cheaper than contentSum.
uint32_t contentCrc(const uint8_t* bytes, size_t size, uint32_t sum = 0);

// The temporary name of message number under holding: "N.MS~".
std::string pendingMessageName(const std::string& holding, int number);

// Opens (or creates) the journal and finishes or undoes the step it holds.
// A journal that cannot be opened is reported and the run goes on without
// it. A step that cannot be finished pins the journal (MailJournal::pinned)
// and is reported: the run then does no work that could overwrite it.
void openJournal(MailRun& run);
// Records a step; false when it could not be written (the step must then
// not be taken).
bool recordStep(MailRun& run, const JournalRecord& record);
// The area's end has stored its mark and record: the step is cleared.
// When they could not be stored (stored false), the journal is pinned
// instead, with a report naming the area.
void endAreaSteps(MailRun& run, bool stored, const std::string& areaName);
