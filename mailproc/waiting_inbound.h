// WAITING.MRK: inbound mail that waited below our own exports.
//
// SCAN numbers its exports after the highest *.MSG of the holding
// directory and stores the last one as the mark in HI-WATER.MRK, as the
// echo utility and other programs read it. Run on its own while inbound
// messages wait above the mark (TOSS has not run since the mailer left
// them), that mark would pass over them: the next TOSS would never store
// them, and PURGE would delete them. So where SCAN finds such messages it
// keeps, beside HI-WATER.MRK, the mark TOSS is to go on from and the
// export it writes above them, each before the export gets its name:
//
//   offset  width  field
//   0       4      "DVW1"
//   4       2      toss mark T (16-bit signed): the messages up to T are
//                  stored; NO_TOSS_MARK when HI-WATER.MRK holds it
//   6       2      count n of exports
//   8       10n    each: number (2), the file's size (4) and the CRC-32 of
//                  its bytes other than 164-189 (4): timesRead, the
//                  addresses, cost, replyTo, attribute and nextReply, which
//                  an echo utility may change when it packs the message
//   8+10n   4      CRC-32 of the bytes before
//
// Integers little-endian. The file is replaced whole (dos_replace.h).
//
// TOSS goes on from T (it first stores T as HI-WATER.MRK, then drops T
// from the file, so that a run killed in between or later goes on from
// the same place), passes over a number whose file is still the export
// listed, and tosses every other one: a message the mailer wrote under the
// number of an export that has gone is stored. Once its mark has passed
// every export listed, the file goes. PURGE keeps the files above T (and
// so stores a mark no higher than T); RESET, which takes the messages
// there as dealt with, removes the file. A file that is no such record counts as
// none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mailproc/area_walk.h"
#include "mailproc/holding_directory.h"
#include "mailproc/mail_run.h"

constexpr int32_t NO_TOSS_MARK = -32768;

struct OwnExport {
  int16_t number = 0;
  uint32_t size = 0;
  uint32_t sum = 0;
};

struct WaitingInbound {
  bool present = false;  // the file exists and is whole
  int32_t tossMark = NO_TOSS_MARK;
  std::vector<OwnExport> exports;
};

// The area's WAITING.MRK; present false when there is none (or it is no
// whole record).
WaitingInbound loadWaitingInbound(const AreaContext& area);
// Replaces it with waiting; removes it when waiting holds neither a toss
// mark nor an export.
DosResult saveWaitingInbound(const AreaContext& area, const WaitingInbound& waiting);

// The identity of an export written as header (190 bytes) and body.
OwnExport ownExportOf(int number, const uint8_t* header, const uint8_t* body, size_t bodySize);
// Whether the file holding + fileName is that export still.
bool isOwnExport(const AreaContext& area, const std::string& fileName, const OwnExport& own);
// The export listed under number, or null.
const OwnExport* ownExportNumbered(const WaitingInbound& waiting, int number);

// SCAN, before the area's exports: whether the holding directory (its
// counting files listed in messages) holds inbound above the mark TOSS
// goes on from, or SCAN kept such a mark before. When it does, waiting
// becomes the record to keep (its toss mark set), and each export is added
// to it and stored before the export gets its name.
bool beginKeepingWaitingInbound(const AreaContext& area,
                                const std::vector<HoldingMessage>& messages,
                                WaitingInbound& waiting);

// TOSS, at the start of the area, its mark loaded into area.mark: takes
// up a toss mark kept by SCAN (area.mark goes back to it, stored first in
// HI-WATER.MRK and then dropped from WAITING.MRK) and gives the exports to
// pass over. False, with the fault reported, when the mark could not be
// stored: the area is then not tossed.
bool takeUpWaitingInbound(MailRun& run, AreaContext& area, WaitingInbound& waiting);
// TOSS, once area.mark is stored at the area's end: the exports at or
// below it are dropped, and the file with them when none is left.
void settleWaitingInbound(const AreaContext& area, WaitingInbound& waiting);

// PURGE, before anything is deleted: in each selected area with a toss
// mark kept, the messages above it are kept as if this run's TOSS had left
// them (MailRun::untossed), the mark going back below them.
void keepWaitingInbound(MailRun& run);
// RESET: the file is removed.
void forgetWaitingInbound(const AreaContext& area);
