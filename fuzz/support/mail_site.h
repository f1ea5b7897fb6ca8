// The BBS of the mail processor's fuzz targets, and what TOSS and SCAN
// promise about the files they share with the BBS.
//
// On the drive: C:\BBS with STATUS.DAT (DATA and MSGS below it),
// DOVRECAL.CFG and DOVRECAL.DEL; DATA\FIDONET.DAT (1:234/56) and
// DATA\BOARDS.DAT with the EchoMail area GENERAL (holding directory
// C:\BBS\MAIL\GENERAL\, mark 1, inbound 2.MSG and 3.MSG) and the XMail area
// GROUP (C:\BBS\MAIL\GROUP\, empty); in MSGS\ the base of GENERAL, a kept
// message, a free slot and a local message waiting for export.
#pragma once

#include <string>

#include "datafiles/bytes.h"
#include "fuzz/support/fuzz_support.h"

inline constexpr char MAIL_HOME[] = "BBS";
inline constexpr char MAIL_STATUS[] = "BBS/STATUS.DAT";
inline constexpr char MAIL_CONFIG[] = "BBS/DOVRECAL.CFG";
inline constexpr char MAIL_DELETIONS[] = "BBS/DOVRECAL.DEL";
inline constexpr char MAIL_NETWORK[] = "BBS/DATA/FIDONET.DAT";
inline constexpr char MAIL_BOARDS[] = "BBS/DATA/BOARDS.DAT";
inline constexpr char GENERAL_BRD[] = "BBS/MSGS/GENERAL.BRD";
inline constexpr char GENERAL_MIX[] = "BBS/MSGS/GENERAL.MIX";
inline constexpr char GENERAL_HOLDING[] = "BBS/MAIL/GENERAL/";
// dovrecal's documented exit codes: 0 a complete run, 1 usage or a fatal
// error, 2 a run that ended with faults, 4 another run held the lock.
inline constexpr std::initializer_list<int> DOVRECAL_EXIT_CODES = {0, 1, 2, 4};

void writeMailSite(const FuzzDrive& drive);

// A realistic inbound EchoMail message: header, a quote, control lines,
// tear and origin line, SEEN-BY and PATH.
Bytes inboundMessage(const std::string& from, const std::string& subject);

// TOSS appends: the .BRD keeps its old bytes as its start; every index
// record that was used stays as it was; every index record that is new or
// took a free slot points at a whole message behind the old end of the
// .BRD, whose text is whole line records.
void checkTossedBase(const Bytes& brdBefore, const Bytes& mixBefore, const Bytes& brdAfter,
                     const Bytes& mixAfter);

// SCAN only marks: the .BRD is unchanged, the .MIX keeps its size and
// changes at most the status byte of whole index records.
void checkScannedBase(const Bytes& brdBefore, const Bytes& mixBefore, const Bytes& brdAfter,
                      const Bytes& mixAfter);

// Every *.MSG that SCAN wrote into a holding directory (all but 1.MSG,
// the high-water message) is a whole stored message: the 190-byte header
// with its four texts zero-terminated within their fields, and a body
// ended by a zero byte.
void checkExportedMessages(const FileTree& before, const FileTree& after);

// Of BOARDS.DAT the mail processor changes only the serial counters of
// whole area records.
void checkBoardsKept(const Bytes& before, const Bytes& after);
