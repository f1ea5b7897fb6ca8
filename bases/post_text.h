// The text of a message to post, made into what the BBS stores: CP437
// lines of at most 78 characters (wrapped at their last blank, as the BBS
// shows them and as TOSS stores a network message), each one line record.
//
// The input is what a sysop's script hands over: lines ended by LF, CR LF
// or CR, UTF-8 (turned into CP437, a character the PC has not as "?") or
// CP437 already (any input that is not valid UTF-8), a Ctrl-Z ending it as
// on DOS. A tab becomes blanks to the next multiple of 8; a control byte
// other than the colour code 0x03 is dropped, so that the text cannot
// carry a control line or a NUL that would end the sent message early.
// Trailing blanks of a line and empty lines at the end are dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/bytes.h"

constexpr size_t POST_LINE_WIDTH = 78;
// DOVRECAL sends at most this many bytes of a message's text.
constexpr size_t MAX_POST_TEXT = 16383;

// UTF-8 into CP437; any other input as it stands.
std::string toCp437(std::string_view text);
std::vector<std::string> postedLines(std::string_view input);
// The line records of the lines.
Bytes lineRecordsOf(const std::vector<std::string>& lines);
// A name or a subject: CP437, control bytes dropped, cut to capacity.
std::string postedField(std::string_view text, size_t capacity);
