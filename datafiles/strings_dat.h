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

// The new "STRINGS.DAT" of the current directory while it is compiled. It
// replaces the old table whole when finished (platform/dos_replace.h), so
// the BBS never reads a table cut short; a run that stops before leaves
// the old one as it was. Records come in order of their numbers and are
// written a block at a time.
struct StringTableWriter {
  RecordFile table;
  bool begun = false;
  int firstHeld = 0;          // string number of the first record in held
  std::vector<uint8_t> held;  // whole records not yet written
};

// Writes record as record stringNumber of the new table; the first record
// begins it (a read-only table is refused there with error 5). I/O
// checking on: a failure stops the program with the run-time error.
void writeStringRecord(StringTableWriter& writer, int stringNumber, const uint8_t* record);
// Writes what is held and puts the new table in place of the old one. A
// table written over an older, longer one keeps the older records behind
// its new last string.
void finishStringTable(StringTableWriter& writer);
