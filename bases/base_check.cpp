/*
 * Judges one area by its index, its message data, its holding directory and its mark, and formats
 * the verdict as text. checkArea runs the passes in turn: the walk over the messages gathers byte
 * extents and serials, which the overlap and serial passes then sort and compare. Faults go
 * through one shared Checker that limits how many are named, so its finish has to come after the
 * last pass. Notes are stored directly and have no influence on the verdict.
 */
#include "bases/base_check.h"

#include <algorithm>

#include "bases/base_walk.h"
#include "bases/text_output.h"
#include "datafiles/message_base.h"
#include "mailproc/holding_directory.h"
#include "mailproc/run_fault.h"
#include "platform/dos_open.h"

namespace {

// A damaged base can have a fault per message; the report names the first
// ones and counts the rest.
constexpr size_t MAX_FAULTS_NAMED = 100;

// Bytes that one message claims. Its header and its text are separate extents with the same
// number, which is how the overlap pass tells a message's own extents from another's.
struct Extent {
  int64_t start, end;  // [start, end) in the .BRD
  uint32_t number;
};

// Refers to the caller's AreaCheck, so it must not outlive it. faultCount goes on counting when
// the list has stopped growing: with 105 faults, 100 are named and finish adds one line for the
// other 5.
struct Checker {
  AreaCheck& check;
  size_t faultCount = 0;

  void fault(const std::string& text) {
    if (++faultCount <= MAX_FAULTS_NAMED) check.faults.push_back(text);
  }
  void finish() {
    if (faultCount > MAX_FAULTS_NAMED)
      check.faults.push_back("... and " + std::to_string(faultCount - MAX_FAULTS_NAMED) +
                             " faults more");
  }
};

std::string n(int64_t value) {
  return std::to_string(value);
}

// The offset is multiplied out in 64 bits; with records of 26 bytes, record 1 lies at offset 26.
std::string messageName(const BaseMessage& m) {
  return "message #" + n(m.number) + " (index record " + n(m.position) + " at .MIX offset " +
         n(static_cast<int64_t>(m.position) * INDEX_RECORD_SIZE) + ", serial " +
         n(indexSerial(m.index)) + ")";
}

// The text at [from, from + length), all inside the .BRD: a run of whole
// line records, or the first place where it is not. Read a piece of at
// most TEXT_PIECE at a time (a damaged length may claim gigabytes), each
// walked in memory.
constexpr int64_t TEXT_PIECE = 1 << 20;

// Steps from record to record by 2 plus the length byte and stops at the first bad one, since
// nothing after it tells where the next record begins. at counts within the text and k within the
// piece, so from + at + k is the place in the .BRD. The caller must have checked that the whole
// range lies inside the file.
void checkLineRecords(Checker& checker, BrdWindow& window, const BaseMessage& m, int64_t from,
                      int64_t length) {
  int64_t at = 0;
  while (at < length) {
    int64_t pieceLength = std::min(length - at, TEXT_PIECE);
    const uint8_t* piece = brdBytes(window, from + at, static_cast<size_t>(pieceLength));
    int64_t k = 0;
    // Up to here a record lies wholly inside the piece whatever its length:
    // the walk needs no bound check but its mark.
    int64_t safe = pieceLength - 2 - static_cast<int64_t>(MAX_LINE_CONTENT);
    while (k <= safe && piece[k] == LINE_MARK) k += 2 + piece[k + 1];
    // Whole records inside the piece; one that reaches past it starts the
    // next piece, unless the piece ends the text.
    while (k < pieceLength) {
      if (piece[k] != LINE_MARK) {
        checker.fault(messageName(m) + ": the line record at .BRD offset " + n(from + at + k) +
                      " (text byte " + n(at + k) + " of " + n(length) +
                      ") does not begin with 0xFF");
        return;
      }
      // If the length byte itself lies behind the piece, 0 stands in for it so that nothing is
      // read past the end, and the next test leaves the loop. A record with length 11 at k = 0
      // ends at 13, which still fits a piece of 13 bytes.
      int64_t recordEnd = k + 2 + (k + 1 < pieceLength ? piece[k + 1] : 0);
      if (k + 1 >= pieceLength || recordEnd > pieceLength) break;
      k = recordEnd;
    }
    // Bytes left over are a fault only in the last piece; in an earlier one the record just goes
    // on in the next.
    if (k < pieceLength && at + pieceLength == length) {
      checker.fault(messageName(m) + ": the line record at .BRD offset " + n(from + at + k) +
                    " (text byte " + n(at + k) + ") runs past the text's end at " +
                    n(from + length));
      return;
    }
    // Moves past whole records only, so a cut record is read again from its mark. The loop cannot
    // stand still: a piece that is not the last has 1048576 bytes, and a record has at most 257.
    at += k;
  }
}

// Fills extents and serials for the passes that follow. The serial is taken before the header is
// judged, so a message with an unreachable header still counts in the serial check. The callback
// returns true after a fault too, so one damaged message does not hide those behind it.
void checkMessages(Checker& checker, ReadOnlyBase& base, const Bytes& mix,
                   std::vector<Extent>& extents,
                   std::vector<std::pair<uint32_t, uint32_t>>& serials) {
  BrdWindow window(base);
  walkMessages(base, mix, window, [&](const BaseMessage& m) {
    ++checker.check.messages;
    serials.emplace_back(indexSerial(m.index), m.number);
    int64_t headerAt = indexHeaderOffset(m.index);
    if (!m.headerInside) {
      checker.fault(messageName(m) + ": its header at .BRD offset " + n(headerAt) +
                    " does not lie inside " + base.brdName + " (" + n(base.brdSize) + " bytes)");
      return true;
    }
    // Stored before the text is judged, so a header that overlaps another message is found even
    // when its own text is bad.
    extents.push_back({headerAt, headerAt + static_cast<int64_t>(MESSAGE_HEADER_SIZE), m.number});
    int64_t textAt = headerTextOffset(m.header);
    int64_t textLength = headerTextLength(m.header);
    if (textAt != headerAt + static_cast<int64_t>(MESSAGE_HEADER_SIZE))
      checker.fault(messageName(m) + ": textOffset " + n(textAt) + " is not header + 333 = " +
                    n(headerAt + static_cast<int64_t>(MESSAGE_HEADER_SIZE)));
    // A wrong textOffset alone does not end the check: the text is judged where the header says it
    // is. The sum is made in 64 bits, so a large damaged length cannot wrap round to a small end.
    if (textAt + textLength > base.brdSize) {
      checker.fault(messageName(m) + ": its text at .BRD offset " + n(textAt) + ", " +
                    n(textLength) + " bytes, runs past the end of " + base.brdName + " (" +
                    n(base.brdSize) + " bytes)");
      return true;
    }
    // An empty text covers no bytes and so cannot overlap anything.
    if (textLength > 0) extents.push_back({textAt, textAt + textLength, m.number});
    checkLineRecords(checker, window, m, textAt, textLength);
    return true;
  });
}

// After sorting by start, each extent is compared with the earlier one that reaches furthest, not
// with its neighbour. With extents 0 to 99, 10 to 19 and 50 to 59, the third is measured against
// the first, which the second would have hidden. reaching points into the vector, so extents must
// not change during the loop.
void checkOverlaps(Checker& checker, std::vector<Extent>& extents) {
  auto before = [](const Extent& a, const Extent& b) {
    return a.start != b.start ? a.start < b.start : a.number < b.number;
  };
  // Messages written one behind the other come in order already.
  if (!std::is_sorted(extents.begin(), extents.end(), before))
    std::sort(extents.begin(), extents.end(), before);
  const Extent* reaching = nullptr;  // the extent that reaches furthest so far
  for (const Extent& e : extents) {
    // Extents that only touch are no overlap: a text ending at 346 (exclusive) and a header
    // starting at 346 pass.
    if (reaching && e.start < reaching->end && e.number != reaching->number)
      checker.fault("message #" + n(e.number) + " (.BRD bytes " + n(e.start) + " to " +
                    n(e.end - 1) + ") overlaps message #" + n(reaching->number) + " (bytes " +
                    n(reaching->start) + " to " + n(reaching->end - 1) + ")");
    if (!reaching || e.end > reaching->end) reaching = &e;
  }
}

// Works on pairs of serial and message number. Sorting puts equal serials side by side and the
// highest last; an area without messages is not judged, whatever its next serial.
void checkSerials(Checker& checker, const BaseArea& area,
                  std::vector<std::pair<uint32_t, uint32_t>>& serials) {
  if (serials.empty()) return;
  // Serials counted up in index order, as toss and the BBS give them, are
  // all different and end with the highest.
  if (!std::is_sorted(serials.begin(), serials.end())) std::sort(serials.begin(), serials.end());
  // The BBS's own messages need not take a serial from the counter (the
  // first tossed message then shares serial 0 with them): a serial stored
  // twice is noted, not a fault.
  size_t shared = 0;
  const std::pair<uint32_t, uint32_t>* first = nullptr;
  // Serials 0, 0, 0 and 5 give shared = 2, and first stays on the second pair, the earliest
  // repeat.
  for (size_t k = 1; k < serials.size(); ++k)
    if (serials[k].first == serials[k - 1].first && ++shared == 1) first = &serials[k];
  if (first)
    checker.check.notes.push_back(n(shared) + " messages carry a serial stored before them, " +
                                  "the first message #" + n(first->second) + " (serial " +
                                  n(first->first) + ")");
  uint32_t next = boardNextSerial(area.record);
  const auto& highest = serials.back();
  // Equality is a fault too, because next is the serial to be given out: with 2 stored, next must
  // be at least 3.
  if (next <= highest.first)
    checker.fault("the next serial in BOARDS.DAT (record " + n(area.recordIndex) + ") is " +
                  n(next) + ", not above the highest stored, " + n(highest.first) +
                  " of message #" + n(highest.second) +
                  ": the next message would take a serial already used");
}

// A holding directory that cannot be listed is a fault and ends this pass, while a missing mark
// file is only a note. The mark is then compared with the highest message number in the directory.
void checkMark(Checker& checker, const BaseArea& area) {
  if (area.type == AREA_NONE) return;
  AreaContext context;
  context.record = area.record;
  context.recordIndex = area.recordIndex;
  context.holding = area.holding;
  context.name = area.name;
  context.type = area.type;
  DosResult listing;
  std::vector<HoldingMessage> messages = listHoldingDirectory(context, &listing);
  // The file name is put straight behind the directory, so area.holding must end in a separator.
  std::string markPath = area.holding + "HI-WATER.MRK";
  DosFile file;
  DosResult opened = dosOpen(file, markPath, OpenAccess::ReadOnly);
  if (!listing.ok()) {
    checker.fault("the holding directory " + area.holding +
                  " cannot be listed: DOVRECAL can neither toss nor send this area's mail (" +
                  describeCause(listing) + ")");
    // The mark file was opened before the listing was judged, so this way out has to close it as
    // well.
    dosCloseQuietly(file);
    return;
  }
  int16_t starting = area.type == AREA_ECHOMAIL ? 1 : 0;
  // This value stays in force for the comparison below when the file is missing, has the wrong
  // size or cannot be read.
  int16_t mark = starting;
  if (opened.ok()) {
    int64_t size = 0;
    uint8_t bytes[2] = {0, 0};
    size_t got = 0;
    if (dosFileSize(file, size).ok() && size != 2) {
      checker.fault(markPath + " holds " + n(size) +
                    " bytes, not the 2 of a mark: DOVRECAL takes the mark as " + n(starting));
    } else if (dosRead(file, bytes, 2, got).ok() && got == 2) {
      // The low byte comes first and the result is signed: bytes 4, 0 give 4, and 0xFF, 0xFF give
      // -1.
      mark = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
      if (mark < 0)
        checker.fault(markPath + " holds the mark " + n(mark) + ", below every message number");
    }
    dosCloseQuietly(file);
  } else {
    checker.check.notes.push_back("no HI-WATER.MRK in " + area.holding + ": the mark starts at " +
                                  n(starting));
  }
  int32_t highest = highestMessageNumber(messages);
  if (highest > mark)
    checker.check.notes.push_back("the mark is " + n(mark) + " and the holding directory holds " +
                                  "messages up to " + n(highest) +
                                  ": those above the mark wait "
                                  "for TOSS");
}

}  // namespace

// The .MIX is loaded whole, and a missing one becomes empty bytes, so an area without a base
// passes the index checks with nothing to report. Its holding directory and mark are checked all
// the same.
AreaCheck checkArea(const BoardSite& site, const BaseArea& area) {
  AreaCheck check;
  check.area = area.name;
  Checker checker{check};
  ReadOnlyBase base;
  openReadOnlyBase(site, area, base);
  check.baseFound = base.brdFound || base.mixFound;
  Bytes mix = base.mixFound ? readWholeFile(base.mix, base.mixSize, base.mixName) : Bytes{};
  // An index of 88 bytes with records of 26 leaves a tail of 10 at offset 78.
  if (size_t tail = mix.size() % INDEX_RECORD_SIZE; tail != 0)
    checker.fault(base.mixName + " ends in " + n(tail) +
                  " bytes of a partial index record at offset " + n(mix.size() - tail));
  std::vector<Extent> extents;
  std::vector<std::pair<uint32_t, uint32_t>> serials;
  extents.reserve(2 * (mix.size() / INDEX_RECORD_SIZE));
  serials.reserve(mix.size() / INDEX_RECORD_SIZE);
  checkMessages(checker, base, mix, extents, serials);
  check.freeSlots = 0;
  int64_t firstFree = -1;
  // The bound admits whole records only, so a partial tail is never taken for a slot. firstFree is
  // a record number, not an offset: a free slot at 78 is record 3.
  for (size_t at = 0; at + INDEX_RECORD_SIZE <= mix.size(); at += INDEX_RECORD_SIZE)
    if (getUnsignedLong(mix.data() + at, INDEX_HEADER_OFFSET) == FREE_SLOT) {
      if (firstFree < 0) firstFree = static_cast<int64_t>(at / INDEX_RECORD_SIZE);
      ++check.freeSlots;
    }
  if (check.freeSlots > 0)
    check.notes.push_back(n(check.freeSlots) + " free slots; the next message goes into index " +
                          "record " + n(firstFree));
  checkOverlaps(checker, extents);
  checkSerials(checker, area, serials);
  checkMark(checker, area);
  checker.finish();
  return check;
}

// The verdict follows from the faults alone, so an area with notes, or with no base yet, can still
// be sound.
std::string formatAreaCheck(const AreaCheck& check) {
  std::string out = displayField(check.area) + ": ";
  if (!check.faults.empty()) {
    out += "DAMAGED";
  } else {
    out += "sound";
  }
  if (check.baseFound)
    out += ", " + n(check.messages) + (check.messages == 1 ? " message" : " messages");
  else
    out += ", no base yet";
  out += "\n";
  for (const std::string& fault : check.faults) out += "  fault: " + displayField(fault) + "\n";
  for (const std::string& note : check.notes) out += "  note:  " + displayField(note) + "\n";
  return out;
}
