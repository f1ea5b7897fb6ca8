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
#include <vector>

#include "datafiles/record_file.h"

constexpr size_t STRING_TABLE_RECORD_SIZE = 256;
constexpr size_t STRING_TABLE_TEXT_CAPACITY = 255;
constexpr int MAX_STRING_NUMBER = 32767;

// Copies text (cut to 255 characters) into the record buffer: the length
// byte and the characters; the bytes behind them stay.
void putStringTableText(uint8_t* record, std::string_view text);

// STRINGS.DAT being written by the compiler: opened at the first record,
// records collected in a block and written a block at a time, closed at the
// end of the run. The records must come in order of their numbers.
struct StringTableWriter {
  RecordFile table;
  bool open = false;
  int firstHeld = 0;          // string number of the first record in held
  std::vector<uint8_t> held;  // whole records not yet written
};

// Puts record in as record stringNumber. The first call opens "STRINGS.DAT"
// in the current directory for reading and writing (an existing table is
// updated in place, never cut), creating it when it cannot be opened; I/O
// checking on for all but that first open, so a failure stops the program
// with the run-time error.
void writeStringRecord(StringTableWriter& writer, int stringNumber, const uint8_t* record);
// Writes the held records; the program calls it before it stops, so the
// strings compiled until then are in the file.
void flushStringTable(StringTableWriter& writer);
// Writes the held records and closes the file (nothing when none was put).
void closeStringTable(StringTableWriter& writer);
