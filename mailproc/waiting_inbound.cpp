/*
 * Keeps a small checksummed record in an area's holding directory of the mark tossing must go on
 * from and of the exports written above it. A scan creates the toss mark, the next toss moves it
 * back into the area's own mark and clears it, and the exports are dropped once that mark has
 * passed them; before a purge the same toss mark becomes a range of messages to keep. All of this
 * goes through one load and one save, and a record that fails its checks loads as absent. Wherever
 * both files change, the area's mark is stored first and the record second.
 */
#include "mailproc/waiting_inbound.h"

#include <zlib.h>

#include <algorithm>

#include "datafiles/bytes.h"
#include "mailproc/console.h"
#include "mailproc/format/fido_message.h"
#include "mailproc/holding_directory.h"
#include "mailproc/run_fault.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_replace.h"
#include "platform/dos_sync.h"

namespace {

constexpr const char* WAITING_FILE = "WAITING.MRK";
constexpr uint8_t TAG[4] = {'D', 'V', 'W', '1'};
// W_ offsets count from the start of the file, E_ offsets from the start of one export: the size
// of the second export is at 8 + 10 + 2 = 20.
constexpr size_t W_TAG = 0;
constexpr size_t W_TOSS_MARK = 4;
constexpr size_t W_COUNT = 6;
constexpr size_t W_EXPORTS = 8;
constexpr size_t EXPORT_SIZE = 10;
constexpr size_t E_NUMBER = 0;
constexpr size_t E_SIZE = 2;
constexpr size_t E_SUM = 6;
constexpr size_t SUM_SIZE = 4;
// The bytes of an export's header an echo utility may change: timesRead
// (164) to nextReply (188-189).
constexpr size_t FIXED_HEADER_BYTES = 164;

std::string waitingPath(const AreaContext& area) {
  return area.holding + WAITING_FILE;
}

// Passing an earlier result as sum continues that CRC, so two separate buffers give the same value
// as one buffer holding both.
uint32_t contentCrcOf(const uint8_t* bytes, size_t size, uint32_t sum = 0) {
  return static_cast<uint32_t>(crc32(sum, bytes, static_cast<uInt>(size)));
}

bool exists(const std::string& dosPath) {
  uint8_t attributes = 0;
  return dosGetAttributes(dosPath, attributes).ok();
}

Bytes encode(const WaitingInbound& waiting) {
  Bytes bytes(W_EXPORTS + waiting.exports.size() * EXPORT_SIZE + SUM_SIZE, 0);
  std::copy(TAG, TAG + 4, bytes.begin() + W_TAG);
  putInteger(bytes.data(), W_TOSS_MARK, static_cast<int16_t>(waiting.tossMark));
  putWord(bytes.data(), W_COUNT, static_cast<uint16_t>(waiting.exports.size()));
  size_t at = W_EXPORTS;
  for (const OwnExport& own : waiting.exports) {
    putInteger(bytes.data(), at + E_NUMBER, own.number);
    putUnsignedLong(bytes.data(), at + E_SIZE, own.size);
    putUnsignedLong(bytes.data(), at + E_SUM, own.sum);
    at += EXPORT_SIZE;
  }
  // Here at is just past the last export, so the count and the toss mark are covered too. With two
  // exports the CRC covers bytes 0 to 27 and the file is 32 bytes long.
  putUnsignedLong(bytes.data(), at, contentCrcOf(bytes.data(), at));
  return bytes;
}

// Fills waiting only after every check has passed, so a refused record leaves it as it was.
// Setting present is left to the caller.
bool decode(const Bytes& bytes, WaitingInbound& waiting) {
  // At least 12 bytes are needed before the count can be read; the exact size test below then
  // keeps the CRC and each export inside the buffer.
  if (bytes.size() < W_EXPORTS + SUM_SIZE || !std::equal(TAG, TAG + 4, bytes.begin())) return false;
  size_t count = getWord(bytes.data(), W_COUNT);
  size_t end = W_EXPORTS + count * EXPORT_SIZE;
  if (bytes.size() != end + SUM_SIZE ||
      getUnsignedLong(bytes.data(), end) != contentCrcOf(bytes.data(), end))
    return false;
  waiting.tossMark = getInteger(bytes.data(), W_TOSS_MARK);
  waiting.exports.clear();
  for (size_t at = W_EXPORTS; at < end; at += EXPORT_SIZE) {
    OwnExport own;
    own.number = getInteger(bytes.data(), at + E_NUMBER);
    own.size = getUnsignedLong(bytes.data(), at + E_SIZE);
    own.sum = getUnsignedLong(bytes.data(), at + E_SUM);
    waiting.exports.push_back(own);
  }
  return true;
}

// The whole file, when it is no longer than limit bytes.
bool readWholeWithin(const std::string& dosPath, size_t limit, Bytes& bytes) {
  DosFile file;
  if (!dosOpen(file, dosPath, OpenAccess::ReadOnly).ok()) return false;
  int64_t size = 0;
  // The limit is tested before the buffer is sized, so an oversized file costs no memory; a
  // negative size is refused before the cast would make it huge.
  bool ok = dosFileSize(file, size).ok() && size >= 0 && static_cast<uint64_t>(size) <= limit;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    ok = dosRead(file, bytes.data(), bytes.size(), got).ok() && got == bytes.size();
  }
  dosCloseQuietly(file);
  return ok;
}

}  // namespace

WaitingInbound loadWaitingInbound(const AreaContext& area) {
  WaitingInbound waiting;
  Bytes bytes;
  // The count is a 16-bit word, so no valid record is longer than 8 + 655350 + 4 = 655362 bytes.
  constexpr size_t LARGEST = W_EXPORTS + 0xFFFF * EXPORT_SIZE + SUM_SIZE;
  if (readWholeWithin(waitingPath(area), LARGEST, bytes) && decode(bytes, waiting))
    waiting.present = true;
  return waiting;
}

DosResult saveWaitingInbound(const AreaContext& area, const WaitingInbound& waiting) {
  std::string path = waitingPath(area);
  // The toss mark and the exports alone decide between removing and writing; present is not looked
  // at.
  if (waiting.tossMark == NO_TOSS_MARK && waiting.exports.empty()) {
    if (!exists(path)) return {};
    // Gone for good before anything counts on it: a toss mark that came
    // back after a power cut would have the next TOSS store again what
    // this one stored.
    DosResult removed = dosDelete(path);
    return removed.ok() ? dosSyncDirectory(area.holding) : removed;
  }
  Bytes bytes = encode(waiting);
  DosFile file;
  if (DosResult begun = dosBeginReplace(file, path); !begun.ok()) return begun;
  size_t written = 0;
  DosResult wrote = dosWrite(file, bytes.data(), bytes.size(), written);
  // A failed write ends in dosAbandonReplace, so the commit is reached only after dosWrite has
  // reported success.
  if (!wrote.ok()) {
    dosAbandonReplace(file);
    return wrote;
  }
  return dosCommitReplace(file);
}

// The size counts the whole header but the sum leaves out its bytes from 164 on: a 50-byte body
// gives size 240 and a CRC over 164 + 50 = 214 bytes.
OwnExport ownExportOf(int number, const uint8_t* header, const uint8_t* body, size_t bodySize) {
  OwnExport own;
  own.number = static_cast<int16_t>(number);
  own.size = static_cast<uint32_t>(FIDO_HEADER_SIZE + bodySize);
  own.sum = contentCrcOf(body, bodySize, contentCrcOf(header, FIXED_HEADER_BYTES));
  return own;
}

bool isOwnExport(const AreaContext& area, const std::string& fileName, const OwnExport& own) {
  Bytes bytes;
  // The expected size serves as the read limit, so a longer file is refused unread and a shorter
  // one by the comparison. The header test keeps the subtraction below from wrapping. A file that
  // cannot be read counts as not ours.
  if (!readWholeWithin(area.holding + fileName, own.size, bytes) || bytes.size() != own.size ||
      bytes.size() < FIDO_HEADER_SIZE)
    return false;
  OwnExport found = ownExportOf(own.number, bytes.data(), bytes.data() + FIDO_HEADER_SIZE,
                                bytes.size() - FIDO_HEADER_SIZE);
  return found.sum == own.sum;
}

// The pointer leads into waiting.exports and is no longer valid once that vector grows or loses
// entries.
const OwnExport* ownExportNumbered(const WaitingInbound& waiting, int number) {
  for (const OwnExport& own : waiting.exports)
    if (own.number == number) return &own;
  return nullptr;
}

bool beginKeepingWaitingInbound(const AreaContext& area,
                                const std::vector<HoldingMessage>& messages,
                                WaitingInbound& waiting) {
  waiting = loadWaitingInbound(area);
  // A toss mark already kept wins over the stored mark, which an earlier scan may have moved past
  // waiting mail: with inbound 11 and 12 above mark 10 and an export 13, the stored mark becomes
  // 13 but the kept one must stay 10.
  if (waiting.present && waiting.tossMark != NO_TOSS_MARK) return true;
  // loadMark fills in the mark of the context it is given, so it works on a copy of the const
  // area.
  AreaContext marked = area;
  loadMark(marked);
  bool inboundWaits = false;
  for (const HoldingMessage& message : messages) {
    // With mark 5 and export 7 listed, files 4 and 7 do not count as inbound, while a file 6 does.
    if (message.number <= marked.mark || message.number > MAX_MESSAGE_NUMBER) continue;
    if (!ownExportNumbered(waiting, message.number)) inboundWaits = true;
  }
  if (!inboundWaits) return false;
  // Set in memory only; nothing is written to disk here.
  waiting.present = true;
  waiting.tossMark = marked.mark;
  return true;
}

bool takeUpWaitingInbound(MailRun& run, AreaContext& area, WaitingInbound& waiting) {
  waiting = loadWaitingInbound(area);
  if (!waiting.present || waiting.tossMark == NO_TOSS_MARK) return true;
  // The mark is only ever lowered: a toss mark of 10 takes a stored 13 back to 10, but one at or
  // above area.mark changes nothing.
  if (waiting.tossMark < area.mark) {
    area.mark = static_cast<int16_t>(waiting.tossMark);
    // saveMark has it on the disk (and a new file's name) when it returns.
    if (!saveMarkOrReport(run, area)) return false;
  }
  // Cleared only after the lowered mark is stored, since until then the record is the one place
  // that holds it. With no exports listed, this save removes the file.
  waiting.tossMark = NO_TOSS_MARK;
  DosResult saved = saveWaitingInbound(area, waiting);
  if (!saved.ok()) {
    reportAreaFault(run, formatMessage("Could not store %s", waitingPath(area).c_str()), saved);
    return false;
  }
  return true;
}

void settleWaitingInbound(const AreaContext& area, WaitingInbound& waiting) {
  if (!waiting.present) return;
  auto passed = [&area](const OwnExport& own) { return own.number <= area.mark; };
  size_t before = waiting.exports.size();
  // With area.mark 13, exports numbered 12 and 13 go and 15 stays listed.
  waiting.exports.erase(std::remove_if(waiting.exports.begin(), waiting.exports.end(), passed),
                        waiting.exports.end());
  // The mark that passed them is on the disk (saveMark, at the area's end)
  // before the record of them goes.
  if (waiting.exports.size() == before) return;
  // If this fails, the passed exports stay in the file until a later settling drops them.
  ignoreFailure(saveWaitingInbound(area, waiting));
}

void keepWaitingInbound(MailRun& run) {
  rewindAreas(run);
  AreaContext area;
  while (readNextArea(run, area)) {
    if (!isAreaSelected(run.options, area)) continue;
    WaitingInbound waiting = loadWaitingInbound(area);
    if (!waiting.present || waiting.tossMark == NO_TOSS_MARK) continue;
    // An area has at most one range added here, so one already recorded for it is widened instead:
    // after 20 with a toss mark of 10 becomes after 10, and its upper end rises to
    // MAX_MESSAGE_NUMBER.
    auto left = std::find_if(
        run.untossed.begin(), run.untossed.end(),
        [&area](const UntossedMessages& m) { return m.recordIndex == area.recordIndex; });
    if (left == run.untossed.end()) {
      run.untossed.push_back({area.recordIndex, waiting.tossMark, MAX_MESSAGE_NUMBER});
    } else {
      left->after = std::min<int32_t>(left->after, waiting.tossMark);
      left->through = MAX_MESSAGE_NUMBER;
    }
  }
}

// An empty record has neither toss mark nor exports, which makes saveWaitingInbound delete the
// file.
void forgetWaitingInbound(const AreaContext& area) {
  ignoreFailure(saveWaitingInbound(area, WaitingInbound{}));
}
