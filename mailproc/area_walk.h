// The walk over the area records of BOARDS.DAT in file order that TOSS,
// SCAN, PURGE and RESET share, and the selection of the areas the run's
// switches admit. The holding directory of an area and its mark are in
// holding_directory.h; the report of an area and the frame of a function
// in area_report.h.
//
// How the area type steers every function:
//
//                          type 1 EchoMail   type 2 XMail   other non-zero
//   label                  "EchoMail"        "XMail    "    "XMail    "
//   passed over with -G    yes               no             no
//   passed over with -E    no                yes            no
//   passed over: XBase     no                without -T     no
//   1.MSG is a message     no                yes            no
//   starting mark          1                 0              0
//
// Type 0 is passed over by every function.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/boards.h"
#include "datafiles/network.h"
#include "mailproc/mail_run.h"

struct AreaContext {
  // The record as read, written back whole by writeAreaBack.
  BoardRecord record;
  // Position in BOARDS.DAT, counting every record read, selected or not.
  int32_t recordIndex = 0;
  std::string holding;  // holding directory, a prefix (ends in "\" when set up right)
  std::string name;     // base file name, upper case: the area's name everywhere
  std::string origin;   // the area's origin text, else the network record's
  NetworkAddress address;
  int16_t type = AREA_NONE;
  int16_t mark = 0;  // high-water mark
  // HI-WATER.MRK as the holding directory's listing spelled it, when the
  // listing that was asked for it held one: the mark is then opened by that
  // name, which needs no case-blind search of a directory of many files.
  std::string markSpelling;
};

// --- Walking BOARDS.DAT --------------------------------------------------

void rewindAreas(MailRun& run);
// Reads the next record into context. False at the end of the file, and
// after a read error (reported as "Error occurred while reading
// BOARDS.DAT"). A last record shorter than 256 bytes is a damaged tail,
// not an area: it ends the walk like the end of the file.
bool readNextArea(MailRun& run, AreaContext& context);
// The record at recordIndex, outside the walk (the next function's frame
// rewinds). False when there is no whole record there.
bool readAreaAt(MailRun& run, int32_t recordIndex, AreaContext& context);
// Writes the record back at its own position; a short write is reported
// ("Error occurred while writing BOARDS.DAT"), the walk goes on, and the
// result is false.
bool writeAreaBack(MailRun& run, const AreaContext& context);
bool isAreaSelected(const MailOptions& options, const AreaContext& context);

// "EchoMail" or "XMail    ".
const char* areaTypeLabel(const AreaContext& context);
// 1 for EchoMail, 0 otherwise.
int16_t startingMark(const AreaContext& context);
