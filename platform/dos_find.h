// DOS attributes, and find first / find next over a directory with DOS
// wildcards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_date_time.h"
#include "platform/dos_result.h"

constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_VOLUME = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;

// Attributes of an existing file or directory.
DosResult dosGetAttributes(std::string_view dosPath, uint8_t& attributes);

struct DosDirEntry {
  std::string name;  // as the host spells it
  uint8_t attributes = 0;
  int64_t size = 0;
  DosFileTime stamp;
};

// What a find reports of each entry. Names lists the names of the entries
// the mask admits and only the directory and hidden attributes: a caller
// that wants no more spares the host a stat of every entry, where the
// directory listing tells a file from a directory.
enum class FindDetails { All, Names };

struct DosFindState {
  std::string hostDirectory;
  std::string pattern;  // the name part, DOS wildcards
  uint8_t attributeMask = 0;
  FindDetails details = FindDetails::All;
  std::vector<std::string> names;  // directory listing, byte order
  // The kind of each entry as the listing gave it (DT_REG, DT_DIR, ...,
  // DT_UNKNOWN where the file system does not tell).
  std::vector<unsigned char> kinds;
  size_t next = 0;
};

// DOS wildcard match of a name against a pattern, case-blind: "*" and "?"
// in the name and the extension separately, as DOS does ("*.MSG",
// "*.*", "1?.MSG").
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

// Find first / find next. An entry is reported when it is an ordinary
// file or when each of its hidden, system and directory attributes is
// admitted by the mask. Returns 18 when no (further) entry matches.
DosResult dosFindFirst(std::string_view dosPattern, uint8_t attributeMask, DosFindState& state,
                       DosDirEntry& entry, FindDetails details = FindDetails::All);
DosResult dosFindNext(DosFindState& state, DosDirEntry& entry);
