// The holding directory of an area: its *.MSG files and its high-water
// mark in HI-WATER.MRK (with 1.MSG, which carries the mark of an EchoMail
// area).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mailproc/area_walk.h"
#include "mailproc/mail_run.h"

// --- The holding directory -------------------------------------------------

struct HoldingMessage {
  std::string fileName;  // as the host spells it
  // The leading decimal digits of the name, 0 when there are none (kept
  // from overflowing: a run of digits beyond 9 places counts as 999999999).
  int32_t number = 0;
};

// holding + "*.MSG": ordinary files (read-only and archive ones included,
// hidden and system files and directories not), in the order the
// directory lists them. 1.MSG counts only in XMail (type 2) areas. A
// directory that is missing, no directory or cannot be read lists
// nothing; fault, when given, then gets why (ok() otherwise).
// markSpelling, when given, gets the name HI-WATER.MRK has in the listing,
// as a lookup of the name would find it ("" when there is none).
// takenNumbers, when given, gets in ascending order each number N whose
// name N.MSG an entry holds in any spelling ("7.msg" as well as "7.MSG"),
// the entries the list passes over included (directories, links, the
// high-water message): names are one to DOS when they differ in case only.
std::vector<HoldingMessage> listHoldingDirectory(const AreaContext& context,
                                                 DosResult* fault = nullptr,
                                                 std::string* markSpelling = nullptr,
                                                 std::vector<int32_t>* takenNumbers = nullptr);
// listHoldingDirectory for a function's work on an area: a holding
// directory that cannot be listed is reported (reportAreaFault, with its
// DOS and host path) and listed is false; the area then has nothing in it
// and nothing is stored there.
std::vector<HoldingMessage> listHoldingForArea(MailRun& run, const AreaContext& context,
                                               bool& listed, std::string* markSpelling = nullptr,
                                               std::vector<int32_t>* takenNumbers = nullptr);
// The highest number of the list, or 0.
int32_t highestMessageNumber(const std::vector<HoldingMessage>& messages);

// --- HI-WATER.MRK ----------------------------------------------------------

// context.mark := the stored mark; the starting mark when the file is
// missing, unreadable or shorter than 2 bytes.
void loadMark(AreaContext& context);
// Stores context.mark (creating the file when missing). A file that can be
// neither opened nor created, or not written, is left as it is, and the
// result says why; a file this call created and could not fill is removed
// again, so that it never holds a part of a mark.
DosResult saveMark(const AreaContext& context);
// saveMark, and a failure reported as a fault of the area ("Could not
// store the mark in C:\...\HI-WATER.MRK"). False when it failed.
bool saveMarkOrReport(MailRun& run, const AreaContext& context);
// For an EchoMail area, 1.MSG brought in step with context.mark
// (writeMarkMessage); a failed write reported as a fault of the area
// ("Error occurred while writing C:\...\1.MSG"). False when it failed.
bool saveMarkMessageOrReport(MailRun& run, const AreaContext& context);
