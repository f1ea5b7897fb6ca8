// The frame that TOSS, SCAN, PURGE and RESET share: the walk over the
// area records of BOARDS.DAT in file order, the selection of the areas the
// run's switches admit, the *.MSG files of an area's holding directory,
// its high-water mark in HI-WATER.MRK, and the report of each area and of
// the totals on the console and in the log.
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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
std::vector<HoldingMessage> listHoldingDirectory(const AreaContext& context,
                                                 DosResult* fault = nullptr,
                                                 std::string* markSpelling = nullptr);
// listHoldingDirectory for a function's work on an area: a holding
// directory that cannot be listed is reported (reportAreaFault, with its
// DOS and host path) and listed is false; the area then has nothing in it
// and nothing is stored there.
std::vector<HoldingMessage> listHoldingForArea(MailRun& run, const AreaContext& context,
                                               bool& listed, std::string* markSpelling = nullptr);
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

// --- Report of an area (console; nothing in quiet mode) --------------------

// "Area: NAME      Type: EchoMail   " + functionLabel, then "Scanning...";
// the place after the label is remembered for the progress and the result.
void beginAreaLine(MailRun& run, const AreaContext& context, std::string_view functionLabel);
// A fault met in the middle of an area (a message that could not be
// written): showAreaError (console and log), then the line is ended and,
// unless quiet, the area line begun again below it, so that the fault
// stays readable on the screen and in a transcript.
void showAreaFault(MailRun& run, std::string_view text);
// Progress text at the remembered place, rest of the line cleared.
void showProgress(const MailRun& run, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The result at the remembered place in attribute 14 (the rest of the
// line cleared first), e.g.
// endAreaLine(run, "%d of %d messages\r\n", handled, found).
void endAreaLine(const MailRun& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The area's log line, e.g. logArea(run, "Inbound - %s: %d of %d messages",
// tossed, name, tossed, found): written when logLevel > 0 and (logLevel
// = 2 or count > 0).
void logArea(MailRun& run, const char* format, int count, ...);
// The same for RESET, whose area lines are logged whenever logLevel > 0.
void logAreaAlways(MailRun& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// --- The frame of a function -----------------------------------------------

// "\r\n"; in quiet mode the heading in attribute 2 (e.g. "Tossing inbound
// messages...\r\n"); then the walk from the first record, calling
// workOnArea for every selected area. The function adds up its totals in
// workOnArea and ends with finishFunction.
void runFunctionFrame(MailRun& run, const char* heading,
                      const std::function<void(AreaContext&)>& workOnArea);

// Attribute 15, "\r\n" unless quiet, the console totals line, and the log
// totals line; both formats take the same arguments, e.g.
// finishFunction(run, "Inbound totals: %d of %d messages tossed\r\n",
//                "Inbound - Totals: %d of %d messages tossed", tossed, found).
void finishFunction(MailRun& run, const char* consoleFormat, const char* logFormat, ...);
