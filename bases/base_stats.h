// talvenor-base stats: per area what its base holds and how much room is
// left. Read from the .MIX and the two files' sizes only, so that it costs
// a read of the index, not of the messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bases/base_site.h"

struct AreaStats {
  std::string area;
  uint32_t messages = 0;  // used index records
  int64_t bytes = 0;      // .BRD and .MIX together
  uint32_t waiting = 0;   // MIX_LIVE, neither MIX_DONE nor MIX_HELD: SCAN sends them
  uint32_t held = 0;      // MIX_HELD
  uint32_t nextSerial = 0;
  // Bytes of header and text the .BRD can still take before a position no
  // longer fits 32 bits (fitsInBase): 4 GiB - 1 less its size.
  int64_t left = 0;
};

AreaStats areaStats(const BoardSite& site, const BaseArea& area);
std::string formatStats(const std::vector<AreaStats>& stats);
std::string formatStatsJson(const std::vector<AreaStats>& stats);
