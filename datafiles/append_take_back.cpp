/*
 * Undoes a partly or fully written append, working from the claimed span and the present file
 * sizes. The cached knowledge of the base is dropped first, then the .MIX is dealt with and the
 * .BRD last. The first failure ends the work and is returned.
 */
#include "datafiles/append_take_back.h"

#include <algorithm>

#include "datafiles/bytes.h"

namespace {

constexpr size_t BLOCK_RECORDS = 1024;

bool isOurs(const AppendSpan& span, uint32_t headerOffset) {
  return headerOffset >= span.brdStart && headerOffset < span.brdEnd;
}

// Frees each of our records among the slots [from, to) of the .MIX.
DosResult freeOurRecords(MessageBase& base, const AppendSpan& span, int64_t from, int64_t to) {
  Bytes block(BLOCK_RECORDS * INDEX_RECORD_SIZE, 0);
  // Only whole slots inside the range are looked at; an empty or reversed range does nothing.
  for (int64_t at = from; at + static_cast<int64_t>(INDEX_RECORD_SIZE) <= to;) {
    size_t wanted =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), to - at));
    size_t got = 0;
    if (DosResult read = dosReadAt(base.mix, at, block.data(), wanted, got); !read.ok())
      return read;
    size_t records = got / INDEX_RECORD_SIZE;
    // Without a whole record at would not advance, and the loop would never end.
    if (records == 0) break;
    for (size_t k = 0; k < records; ++k) {
      const uint8_t* record = block.data() + k * INDEX_RECORD_SIZE;
      if (!isOurs(span, getUnsignedLong(record, INDEX_HEADER_OFFSET))) continue;
      uint8_t free[4];
      putUnsignedLong(free, 0, FREE_SLOT);
      size_t written = 0;
      int64_t slot = at + static_cast<int64_t>(k * INDEX_RECORD_SIZE);
      // Only the header position is overwritten; the rest of the index record stays.
      if (DosResult freed = dosWriteAt(base.mix, slot + INDEX_HEADER_OFFSET, {{free, 4}}, written);
          !freed.ok())
        return freed;
    }
    at += static_cast<int64_t>(records * INDEX_RECORD_SIZE);
  }
  return {};
}

DosResult cutAt(DosFile& file, int64_t at) {
  if (DosResult sought = dosSeek(file, at); !sought.ok()) return sought;
  return dosTruncate(file);
}

}  // namespace

DosResult takeBackAppend(MessageBase& base, const AppendSpan& span) {
  // What was known of the files no longer holds.
  base.known = AppendKnowledge{};
  base.window = ReadWindow{};
  int64_t mixSize = 0;
  if (DosResult measured = dosFileSize(base.mix, mixSize); !measured.ok()) return measured;
  int64_t firstSlot = static_cast<int64_t>(span.firstSlot) * INDEX_RECORD_SIZE;
  int64_t mixStart = span.mixStart, mixEnd = span.mixEnd;
  // Records written over free slots inside the .MIX.
  if (DosResult freed = freeOurRecords(base, span, firstSlot, std::min(mixSize, mixStart));
      !freed.ok())
    return freed;
  // Records added behind it.
  if (mixSize > mixStart) {
    DosResult taken = mixSize <= mixEnd ? cutAt(base.mix, mixStart)
                                        : freeOurRecords(base, span, mixStart, mixEnd);
    if (!taken.ok()) return taken;
  }
  // Reached only once the .MIX is done, so after a failure there no remaining index record loses
  // its message bytes.
  int64_t brdSize = 0;
  if (DosResult measured = dosFileSize(base.brd, brdSize); !measured.ok()) return measured;
  // With a claim of 5000 to 5300, a size of 5120 is cut to 5000, while 5400 means foreign bytes
  // follow and the file keeps its length.
  if (brdSize > span.brdStart && brdSize <= span.brdEnd) return cutAt(base.brd, span.brdStart);
  return {};
}
