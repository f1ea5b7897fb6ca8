// Text files the DOS way of SETUP, BULLMAKE and PHRASER: a line ends at CR,
// an LF right behind the CR belongs to the line end, a Ctrl-Z ends the text,
// and a line read into a string of capacity 255 keeps its first 255
// characters (the rest of the line is skipped). A lone LF ends a line too,
// so that a file written by a Linux editor reads as the same lines. Text
// written by the programs ends its lines with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

struct TextReader {
  DosFile file;
  // Read ahead of the lines, a piece at a time.
  std::string buffer;
  size_t position = 0;
  // Nothing more comes from the file: its end, a Ctrl-Z, or a read error.
  bool drained = false;
  // The read error that ended the text, if one did. The file is read as its
  // lines are, so a read error shows here after the line read that met it,
  // not at the open; a checked program hands it to checkIo.
  DosResult readError;
};

// Opens an existing text file for reading.
DosResult openTextReader(TextReader& reader, std::string_view dosPath);
// Reads the next line (without its line end); at the end of the text it
// gives an empty line, as the DOS run-time library does.
std::string readTextLine(TextReader& reader, size_t capacity = 255);
// No byte left, or the next byte is Ctrl-Z.
bool endOfText(TextReader& reader);
DosResult closeTextReader(TextReader& reader);

// Writes text and CR LF.
DosResult writeTextLine(DosFile& file, std::string_view text);
