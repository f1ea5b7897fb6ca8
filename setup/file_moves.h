// Moving the installation's files into place: a move copies the file into
// the destination directory in blocks of 16384 bytes, gives the copy the
// source's date and time and deletes the source. A file that cannot be
// moved is reported and skipped; only a DOS error in the middle of the
// copy ends the program (run-time error report).
#pragma once

#include <string_view>

#include "setup/install_paths.h"

constexpr int COPY_BUFFER_SIZE = 16384;

// Wildcard searches admit every kind of entry, so that hidden files move
// too and matching directories are reported as failed moves.
constexpr unsigned char MOVE_SEARCH_ATTRIBUTES = 0x3F;

struct MoveResult {
  bool ok = true;
  bool noSpace = false;
};

// Moves name (relative, in the start directory) into directory (which
// ends in a backslash; the text is used as a plain prefix), writing the
// progress line and, on failure, "**Move failed**" or the
// insufficient-space line.
void moveFile(std::string_view name, std::string_view directory);

// Copies source to destination and deletes the source. Fails without
// touching anything when the source cannot be opened for reading and
// writing, when the destination drive has not more free kilobytes than
// the file's whole kilobytes plus one (noSpace), or when the destination
// cannot be created.
MoveResult copyFile(std::string_view source, std::string_view destination);

// Gives destination the date and time stamp of source; does nothing when
// either cannot be opened.
void copyFileTime(std::string_view source, std::string_view destination);

// moveFile of every entry of the start directory that matches pattern
// (case-blind, every attribute admitted).
void moveMatching(std::string_view pattern, std::string_view directory);

// The moves of a full installation, group by group under section headings,
// into the paths of the path table.
void moveFilesIntoPlace(const PathTable& paths);
