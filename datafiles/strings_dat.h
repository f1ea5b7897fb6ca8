// STRINGS.DAT, the string table of the BBS: one 256-byte record per string,
// a PString of capacity 255 (length byte, then 255 character bytes). Record
// n holds string number n, line n+1 of STRINGS.TXT. There is no header,
// count or terminator; string numbers are 16-bit signed, so the table holds
// at most 32768 strings.
//
// Only the length byte and the characters it covers are significant. The
// compiler writes one record buffer that lives for the whole run, so the
// bytes behind a short string still hold characters of an earlier, longer
// one; readers ignore them.
#pragma once

#include <cstdint>
#include <string_view>

constexpr size_t STRING_TABLE_RECORD_SIZE = 256;
constexpr size_t STRING_TABLE_TEXT_CAPACITY = 255;
constexpr int MAX_STRING_NUMBER = 32767;

// Copies text (cut to 255 characters) into the record buffer: the length
// byte and the characters; the bytes behind them stay.
void putStringTableText(uint8_t* record, std::string_view text);

// Opens "STRINGS.DAT" in the current directory for reading and writing
// (creating it when it cannot be opened), writes record as record
// stringNumber and closes the file; I/O checking on for all but the first
// open, so a failure stops the program with the run-time error.
void writeStringRecord(int stringNumber, const uint8_t* record);
