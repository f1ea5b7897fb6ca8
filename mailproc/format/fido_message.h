// FidoNet stored messages (*.MSG), the exchange format with the mailer: one
// file per message in an area's holding directory, named by its decimal
// number. A file is a 190-byte header in the FTS-0001 layout, then the text
// with its lines ended by CR and a terminating zero byte.
//
//   offset width field                      offset width field
//     0     36   fromUserName (zero-term.)    172    2   origNet
//    36     36   toUserName   (zero-term.)    174    2   destNet
//    72     72   subject      (zero-term.)    176    2   destZone
//   144     20   dateTime     (zero-term.)    178    2   origZone
//   164      2   timesRead                    180    2   destPoint
//   166      2   destNode                     182    2   origPoint
//   168      2   origNode                     184    2   replyTo
//   170      2   cost                         186    2   attribute
//                                             188    2   nextReply
//
// Integers are 16-bit little-endian. The high-water message 1.MSG of an
// EchoMail area carries the area's mark in replyTo for other EchoMail
// programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"
#include "platform/clock.h"
#include "platform/dos_result.h"

constexpr size_t FIDO_HEADER_SIZE = 190;
// Zero-terminated texts: offset and width.
constexpr Field FIDO_FROM_USER_NAME{0, 36};
constexpr Field FIDO_TO_USER_NAME{36, 36};
constexpr Field FIDO_SUBJECT{72, 72};
constexpr Field FIDO_DATE_TIME{144, 20};
constexpr size_t FIDO_TIMES_READ = 164;
constexpr size_t FIDO_DEST_NODE = 166;
constexpr size_t FIDO_ORIG_NODE = 168;
constexpr size_t FIDO_COST = 170;
constexpr size_t FIDO_ORIG_NET = 172;
constexpr size_t FIDO_DEST_NET = 174;
constexpr size_t FIDO_DEST_ZONE = 176;
constexpr size_t FIDO_ORIG_ZONE = 178;
constexpr size_t FIDO_DEST_POINT = 180;
constexpr size_t FIDO_ORIG_POINT = 182;
constexpr size_t FIDO_REPLY_TO = 184;
constexpr size_t FIDO_ATTRIBUTE = 186;
constexpr size_t FIDO_NEXT_REPLY = 188;

// Attribute bits the mail processor writes.
constexpr uint16_t FIDO_ATTR_PRIVATE = 0x0001;
constexpr uint16_t FIDO_ATTR_SENT = 0x0008;
constexpr uint16_t FIDO_ATTR_LOCAL = 0x0100;

// Message numbers are 16-bit signed: 1 to 32767.
constexpr int MAX_MESSAGE_NUMBER = 32767;

constexpr std::string_view PROGRAM_VERSION = "2.01";
constexpr std::string_view MARK_MESSAGE_NAME = "1.MSG";

// holding + number + ".MSG" ("%s%d.MSG"); the holding path is a plain prefix.
std::string fidoMessageName(std::string_view holding, int number);

// A listed file's number: the digits before the first non-digit, read as a
// decimal number; a name without leading digits gives 0. A number beyond
// 32767 cannot be a message number of this system and also gives 0, so it
// can neither raise a mark past the 16-bit range nor be opened by its plain
// name.
int messageNumberFromName(std::string_view name);

// A zero-terminated text field: the bytes up to the first zero byte within
// the field's width, at most maxChars of them.
std::string getFidoText(const uint8_t* header, Field field, size_t maxChars);
// Stores text into a zero-terminated field: at most width - 1 characters,
// the rest of the field zero.
void putFidoText(uint8_t* header, Field field, std::string_view text);

// The FidoNet date text "%02d %s %02d  %02d:%02d:%02d": day, month
// abbreviation, year modulo 100, hour, minute, second (19 characters).
std::string formatFidoDate(const DosDateTime& when);

// Lower-cases A-Z, then upper-cases each lower-case letter that follows a
// character that is not a letter (A-Z, a-z), and the first character.
// JOHN O'BRIEN becomes John O'Brien, 4YOU becomes 4You; bytes of 128 and
// above are not letters.
std::string capitaliseName(std::string_view text);

// The area's character filter: when on, every byte of 127 or above and
// every control byte other than 2 becomes "*". Byte 2 survives because it
// marks special lines in the message base.
std::string filterText(bool filterOn, std::string_view text);
void filterTextInPlace(bool filterOn, uint8_t* text, size_t length);

// Recognition of the control and marker lines at the start of a line
// (case-sensitive).
bool isControlLine(std::string_view line);     // first byte 1
bool isSeenBy(std::string_view line);          // "SEEN-BY: "
bool isTearLine(std::string_view line);        // exactly "---" or "--- ..."
bool isOriginLine(std::string_view line);      // " * Origin: " or " # Origin: "
bool isStarOriginLine(std::string_view line);  // " * Origin: " only

// The whole file of a new high-water message 1.MSG: the header from and to
// "Dovrecal v2.01", the subject "EchoMail High Water Mark Stored Here",
// attribute 9 (private and sent), replyTo the mark, and the fixed body with
// its zero byte. The date field holds the date text of dateTime: a reader
// that shows 1.MSG finds a sound date there rather than leftover bytes.
Bytes markMessageFile(int16_t mark, const DosDateTime& dateTime);

// Keeps 1.MSG of an EchoMail holding directory in step with the mark:
// creates it when missing (dated with the DOS clock), then sets its replyTo.
// The body of an existing 1.MSG stays as it is. A 1.MSG that can be neither
// opened nor created (read-only, a missing directory) is left alone, and
// that is no failure. A read or write that fails once it is open is one: a
// 1.MSG this call created and could not fill is removed again, so that no
// other EchoMail program reads a mark from half a header.
[[nodiscard]] DosResult writeMarkMessage(std::string_view holding, int16_t mark);
