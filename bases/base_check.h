// talvenor-base check: a read-only look at whether an area's base, its
// next serial and its mark are as DOVRECAL and the BBS need them.
//
// Faults (the base is damaged; check ends with EXIT_DAMAGED):
//   - the .MIX ends in part of an index record;
//   - an index record whose header does not lie wholly inside the .BRD;
//   - a header whose textOffset is not its own position + 333;
//   - a text that runs past the end of the .BRD;
//   - a text that is not a run of whole line records (0xFF, L, L bytes)
//     filling textLength exactly;
//   - two messages whose bytes overlap (or two records of one header);
//   - BOARDS.DAT's next serial not above the highest serial stored (the
//     next message would take a used one);
//   - HI-WATER.MRK not of 2 bytes, or a negative mark, or a mark whose
//     holding directory does not exist.
// Notes (not faults): free slots and where the next message goes, and
// inbound messages above the mark that wait for TOSS, serials shared by
// messages (the BBS's own may all carry 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bases/base_site.h"

struct AreaCheck {
  std::string area;
  bool baseFound = false;
  uint32_t messages = 0;
  uint32_t freeSlots = 0;
  std::vector<std::string> faults;
  std::vector<std::string> notes;
};

AreaCheck checkArea(const BoardSite& site, const BaseArea& area);
// The report of one area: a line with its verdict, then each fault and
// note on a line of its own, indented.
std::string formatAreaCheck(const AreaCheck& check);
