// An inbound *.MSG that is not whole: shorter than its 190-byte header, a
// text without its terminating zero byte, or nothing but zero bytes. A mailer writes a file from
// its start to its end, so such a file is either still being written (it
// changed a moment ago: TOSS leaves it, and everything behind it, for the
// next run) or damaged (it has stood unchanged for longer than a writer
// pauses: it is set aside as N.BAD, a name that neither an echo utility
// nor PURGE takes, and the area goes on).
//
// How long an unfinished file counts as being written: the environment
// setting TALVENOR_UNFINISHED_WAIT, in seconds (0 to 86400), 300 when not
// set. Its age is taken against the DOS clock (TALVENOR_CLOCK when set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_result.h"

constexpr int DEFAULT_UNFINISHED_WAIT_SECONDS = 300;

// TALVENOR_UNFINISHED_WAIT, read once; a value that is no number of
// seconds in range is said on standard error and the default taken.
int unfinishedWaitSeconds();

// Whether the text of a *.MSG ends: a zero byte among the body bytes read,
// or, when the read stopped at its limit (bodyRead == limit), further on
// in the file dosPath.
bool messageTextEnds(const uint8_t* body, size_t bodyRead, size_t limit,
                     const std::string& dosPath);

// Whether the header and the body bytes read are all zero: no sender, no
// date, no text, as a file whose space was taken before it was written
// (or whose data a power cut lost) reads.
bool isZeroFilled(const uint8_t* header, size_t headerSize, const uint8_t* body, size_t bodyRead);

// Whether the file was changed within unfinishedWaitSeconds() of the DOS
// clock's now (or later than now, a clock that lags the file system's).
// A file whose time cannot be read counts as being written: it is looked
// at again by the next run rather than set aside.
bool isBeingWritten(const std::string& dosPath);

// Renames holding + fileName to number + ".BAD" in the same directory, or,
// when that name is taken, to the first free of number + ".BA1" to ".BA9";
// asName gets the name given.
DosResult setAsideDamaged(const std::string& holding, const std::string& fileName, int number,
                          std::string& asName);
