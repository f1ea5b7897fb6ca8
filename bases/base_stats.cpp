/*
 * Gathers the totals of one area and renders a list of them as a table or as JSON. areaStats takes
 * the next serial from the board record, the byte figures from the sizes of the opened files, and
 * the message counts from a pass over the .MIX. The formatters work on finished AreaStats and keep
 * their order.
 */
#include "bases/base_stats.h"

#include <algorithm>
#include <cstdio>

#include "bases/base_walk.h"
#include "bases/text_output.h"
#include "datafiles/message_base.h"
#include "mailproc/run_fault.h"

namespace {

// The .MIX is counted in blocks: stats of a large base holds no more of it
// in memory than this.
constexpr size_t MIX_BLOCK = 26 * 40960;

}  // namespace

AreaStats areaStats(const BoardSite& site, const BaseArea& area) {
  AreaStats stats;
  stats.area = area.name;
  stats.nextSerial = boardNextSerial(area.record);
  ReadOnlyBase base;
  openReadOnlyBase(site, area, base);
  stats.bytes = base.brdSize + base.mixSize;
  // Computed in 64 signed bits so that a .BRD beyond the limit gives a negative number, shown as
  // 0. A .BRD of 1000 bytes leaves 4294966295.
  stats.left = std::max<int64_t>(0, int64_t{UINT32_MAX} - base.brdSize);
  // Without an index the counts stay 0, but bytes and left already reflect a .BRD that may be
  // there.
  if (!base.mixFound) return stats;
  Bytes block(MIX_BLOCK, 0);
  // Each block starts where a record starts only while MIX_BLOCK is a multiple of
  // INDEX_RECORD_SIZE; otherwise a record across two blocks would be lost and the later ones
  // misread.
  for (int64_t at = 0;; at += MIX_BLOCK) {
    size_t got = 0;
    DosResult read = dosReadAt(base.mix, at, block.data(), block.size(), got);
    if (!read.ok()) failTool("cannot read " + base.mixName + " (" + describeCause(read) + ")");
    for (size_t k = 0; k + INDEX_RECORD_SIZE <= got; k += INDEX_RECORD_SIZE) {
      const uint8_t* record = block.data() + k;
      if (getUnsignedLong(record, INDEX_HEADER_OFFSET) == FREE_SLOT) continue;
      ++stats.messages;
      MessageState state = messageState(record[INDEX_STATUS], nullptr);
      if (state == MessageState::Held)
        ++stats.held;
      else if (state == MessageState::Waiting)
        ++stats.waiting;
    }
    // A short read is taken as the end of the file. A .MIX that exactly fills its last block costs
    // one more read, which gets 0 bytes.
    if (got < block.size()) break;
  }
  return stats;
}

std::string formatStats(const std::vector<AreaStats>& stats) {
  std::string out =
      "AREA      MESSAGES         BYTES  WAITING     HELD  NEXT SERIAL     BYTES LEFT\n";
  for (const AreaStats& s : stats) {
    // Wide enough for the extremes: with all numbers at their longest the row takes 93 characters
    // and the NUL.
    char row[128];
    std::snprintf(row, sizeof row, " %8u  %12lld  %7u  %7u  %11u  %13lld\n", s.messages,
                  static_cast<long long>(s.bytes), s.waiting, s.held, s.nextSerial,
                  static_cast<long long>(s.left));
    out += displayColumn(s.area, 8) + row;
  }
  return out;
}

std::string formatStatsJson(const std::vector<AreaStats>& stats) {
  std::string out = "[";
  for (size_t k = 0; k < stats.size(); ++k) {
    const AreaStats& s = stats[k];
    out += k == 0 ? "\n  " : ",\n  ";
    out += "{\"area\": " + jsonString(s.area) + ", \"messages\": " + std::to_string(s.messages) +
           ", \"bytes\": " + std::to_string(s.bytes) +
           ", \"waiting\": " + std::to_string(s.waiting) + ", \"held\": " + std::to_string(s.held) +
           ", \"next_serial\": " + std::to_string(s.nextSerial) +
           ", \"bytes_left\": " + std::to_string(s.left) + "}";
  }
  out += stats.empty() ? "]\n" : "\n]\n";
  return out;
}
