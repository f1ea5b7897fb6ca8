/*
 * Appends messages to a base's two files, reads them back for export and builds the fixed-size
 * records both ways use. An append first works out where the message goes, then writes header and
 * text to the .BRD and only then the index record to the .MIX, so that an index record written
 * here points at a message already there; a failed write goes through takeBack. AppendKnowledge
 * carries the .MIX's size and free slots from one append to the next, and ReadWindow carries .BRD
 * bytes from one export read to the next. Both belong to the open files and are reset when a base
 * is opened or closed.
 */
#include "datafiles/message_base.h"

#include <algorithm>
#include <utility>

#include "datafiles/append_take_back.h"
#include "platform/ascii.h"
#include "platform/dos_errors.h"
#include "platform/dos_open.h"

namespace {

// Field widths of postedAt, from the top.
constexpr int YEAR_SHIFT = 33;
// Each shift is the sum of the widths below it: 7 bits of hundredths put the second at 7, 7 + 6
// puts the minute at 13, and so on up to the year at 33, whose 15 bits end at bit 47. A changed
// width moves every field above it.
constexpr int MONTH_SHIFT = 29;
constexpr int DAY_SHIFT = 24;
constexpr int HOUR_SHIFT = 19;
constexpr int MINUTE_SHIFT = 13;
constexpr int SECOND_SHIFT = 7;
constexpr int POSTED_AT_YEAR_BASE = 1800;
constexpr size_t POSTED_AT_SIZE = 6;

// For the low bytes AF 32 a shift of 0 and 7 bits give 50 hundredths; a shift of 7 and 6 bits give
// 350 & 63 = 30 seconds.
uint64_t packedBits(uint64_t packed, int shift, int bits) {
  return (packed >> shift) & ((uint64_t{1} << bits) - 1);
}

// Opens an existing base file, or creates it when there is none. Any other
// failure (access denied, too many files) leaves an existing file alone:
// creating over it would empty the BBS's messages.
DosResult openOrCreate(DosFile& file, const std::string& dosPath, bool& created) {
  DosResult opened = dosOpen(file, dosPath, OpenAccess::ReadWrite);
  if (opened.error == DOS_FILE_NOT_FOUND) {
    opened = dosCreate(file, dosPath);
    // Only ever switched on, so that opening the second file does not wipe out the news that the
    // first one was created.
    created = created || opened.ok();
  }
  return opened;
}

// A read that succeeds but stops early at the end of the file counts as a failure here.
bool readExactly(DosFile& file, uint8_t* buffer, size_t size) {
  size_t got = 0;
  return dosRead(file, buffer, size, got).ok() && got == size;
}

}  // namespace

// Each value is masked to its width, so one out of range cannot spill into its neighbour. It wraps
// instead: the year 1799 gives -1, is stored as 32767 and comes back as 34567.
uint64_t packPostedAt(const DosDateTime& when) {
  auto part = [](int value, int bits) {
    return static_cast<uint64_t>(value) & ((uint64_t{1} << bits) - 1);
  };
  return part(when.year - POSTED_AT_YEAR_BASE, 15) << YEAR_SHIFT |
         part(when.month, 4) << MONTH_SHIFT | part(when.day, 5) << DAY_SHIFT |
         part(when.hour, 5) << HOUR_SHIFT | part(when.minute, 6) << MINUTE_SHIFT |
         part(when.second, 6) << SECOND_SHIFT | part(when.hundredths, 7);
}

// Nothing is checked: a damaged record can give month 0 or 15, and the weekday is then worked out
// from that.
DosDateTime unpackPostedAt(uint64_t packed) {
  DosDateTime when;
  when.year = POSTED_AT_YEAR_BASE + static_cast<int>(packedBits(packed, YEAR_SHIFT, 15));
  when.month = static_cast<int>(packedBits(packed, MONTH_SHIFT, 4));
  when.day = static_cast<int>(packedBits(packed, DAY_SHIFT, 5));
  when.hour = static_cast<int>(packedBits(packed, HOUR_SHIFT, 5));
  when.minute = static_cast<int>(packedBits(packed, MINUTE_SHIFT, 6));
  when.second = static_cast<int>(packedBits(packed, SECOND_SHIFT, 6));
  when.hundredths = static_cast<int>(packedBits(packed, 0, 7));
  when.weekday = weekdayOf(when.year, when.month, when.day);
  return when;
}

void putPostedAt(uint8_t* record, size_t offset, const DosDateTime& when) {
  uint64_t packed = packPostedAt(when);
  // Written byte by byte, so the order on disk does not depend on the machine: i = 0 shifts by 40
  // and stores the year's top bits, i = 5 shifts by 0.
  for (size_t i = 0; i < POSTED_AT_SIZE; ++i)
    record[offset + i] = static_cast<uint8_t>(packed >> (8 * (POSTED_AT_SIZE - 1 - i)));
}

uint64_t getPostedAt(const uint8_t* record, size_t offset) {
  uint64_t packed = 0;
  for (size_t i = 0; i < POSTED_AT_SIZE; ++i) packed = packed << 8 | record[offset + i];
  return packed;
}

MessageHeaderRecord tossedMessageHeader(std::string_view sender, std::string_view recipient,
                                        std::string_view subject,
                                        std::string_view receivedDateText) {
  // The record starts as zeros, so the fields not set below are zero on disk, and the text
  // position and length stay zero until the append fills them in.
  MessageHeaderRecord header;
  uint8_t* h = header.bytes.data();
  putWord(h, MSG_HEAD_WORD_A, 0xFFFF);
  putWord(h, MSG_HEAD_WORD_B, 0xFFFF);
  putPString(h, MSG_FROM_NAME_1, sender);
  putPString(h, MSG_FROM_NAME_2, sender);
  putPString(h, MSG_FROM_NAME_3, sender);
  putPString(h, MSG_TO_NAME_1, recipient);
  putPString(h, MSG_TO_NAME_2, recipient);
  putPString(h, MSG_TO_NAME_3, recipient);
  putPString(h, MSG_SUBJECT, subject);
  putPString(h, MSG_RECEIVED_DATE_TEXT, receivedDateText);
  return header;
}

IndexRecord tossedIndexRecord(uint32_t serial, const DosDateTime& when) {
  // The header offset is still 0 here, which reads as a real message at the start of the .BRD, so
  // the record must pass through an append before it means anything.
  IndexRecord index;
  uint8_t* r = index.bytes.data();
  putUnsignedLong(r, INDEX_SERIAL, serial);
  putPostedAt(r, INDEX_POSTED_AT, when);
  // Computed from the date, so when.weekday need not be set by the caller.
  putByte(r, INDEX_WEEKDAY, static_cast<uint8_t>(weekdayOf(when.year, when.month, when.day)));
  putByte(r, INDEX_STATUS, MIX_LIVE | MIX_DONE);
  putWord(r, INDEX_WORD_D, 0xFFFF);
  return index;
}

uint32_t indexHeaderOffset(const IndexRecord& index) {
  return getUnsignedLong(index.bytes.data(), INDEX_HEADER_OFFSET);
}
uint32_t indexSerial(const IndexRecord& index) {
  return getUnsignedLong(index.bytes.data(), INDEX_SERIAL);
}
uint8_t indexStatus(const IndexRecord& index) {
  return getByte(index.bytes.data(), INDEX_STATUS);
}
// Replaces the whole byte: to change one bit, combine it with what indexStatus returns, or the
// others are lost.
void setIndexStatus(IndexRecord& index, uint8_t status) {
  putByte(index.bytes.data(), INDEX_STATUS, status);
}
// The header offset alone decides; the status bits play no part.
bool isFreeSlot(const IndexRecord& index) {
  return indexHeaderOffset(index) == FREE_SLOT;
}
uint32_t headerTextOffset(const MessageHeaderRecord& header) {
  return getUnsignedLong(header.bytes.data(), MSG_TEXT_OFFSET);
}
uint32_t headerTextLength(const MessageHeaderRecord& header) {
  return getUnsignedLong(header.bytes.data(), MSG_TEXT_LENGTH);
}

// "Hi" becomes FF 02 48 69, and an empty line FF 00. The length is a single byte, hence the cut.
void appendLineRecord(Bytes& text, std::string_view content) {
  size_t length = std::min(content.size(), MAX_LINE_CONTENT);
  text.push_back(LINE_MARK);
  text.push_back(static_cast<uint8_t>(length));
  text.append(reinterpret_cast<const uint8_t*>(content.data()), length);
}

void appendColouredLine(Bytes& text, std::string_view characters, uint8_t colour,
                        uint8_t normalColour) {
  if (colour == normalColour) {
    appendLineRecord(text, characters);
    return;
  }
  // The two codes and two colours count towards L, which leaves 251 characters. "Hi" in colour 4
  // over normal 7 becomes FF 06 03 04 48 69 03 07.
  constexpr size_t CODES = 4;
  size_t length = std::min(characters.size(), MAX_LINE_CONTENT - CODES);
  text.push_back(LINE_MARK);
  text.push_back(static_cast<uint8_t>(length + CODES));
  text.push_back(COLOUR_CODE);
  text.push_back(colour);
  text.append(reinterpret_cast<const uint8_t*>(characters.data()), length);
  text.push_back(COLOUR_CODE);
  text.push_back(normalColour);
}

std::vector<std::string> readLineRecords(const uint8_t* text, size_t length) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Both the mark and the length byte must lie inside the text before they are read. Each round
  // moves on by at least 2, so empty lines cannot stall the loop. Colour codes are left in the
  // strings.
  while (at + 2 <= length && text[at] == LINE_MARK) {
    size_t contentLength = text[at + 1];
    if (at + 2 + contentLength > length) break;
    lines.emplace_back(reinterpret_cast<const char*>(text + at + 2), contentLength);
    at += 2 + contentLength;
  }
  return lines;
}

DosResult openMessageBase(MessageBase& base, std::string_view msgsPath, std::string_view fileName) {
  // What was learnt from the files opened before would give wrong slots and wrong text for these.
  base.known = AppendKnowledge{};
  base.window = ReadWindow{};
  base.created = false;
  std::string stem = std::string(msgsPath) + asciiUpper(fileName);
  if (DosResult brd = openOrCreate(base.brd, stem + ".BRD", base.created); !brd.ok()) return brd;
  if (DosResult mix = openOrCreate(base.mix, stem + ".MIX", base.created); !mix.ok()) {
    dosCloseQuietly(base.brd);
    return mix;
  }
  return {};
}

void closeMessageBase(MessageBase& base) {
  base.known = AppendKnowledge{};
  base.window = ReadWindow{};
  dosCloseQuietly(base.brd);
  dosCloseQuietly(base.mix);
}

// Moves the .MIX's own position. When the seek or a read fails, the result is the position reached
// so far.
uint32_t nextFreeIndexPosition(MessageBase& base, uint32_t from) {
  if (!dosSeek(base.mix, static_cast<int64_t>(from) * INDEX_RECORD_SIZE).ok()) return from;
  // The slot asked for is nearly always free or the end, so the first read
  // takes one record; a run of used records is read in whole blocks.
  constexpr size_t BLOCK_RECORDS = 1024;
  std::array<uint8_t, BLOCK_RECORDS * INDEX_RECORD_SIZE> block;
  size_t blockRecords = 1;
  uint32_t position = from;
  for (;;) {
    size_t got = 0;
    if (!dosRead(base.mix, block.data(), blockRecords * INDEX_RECORD_SIZE, got).ok())
      return position;
    // A partial record at the end is dropped by the division, so its place counts as the end of
    // the file.
    size_t records = got / INDEX_RECORD_SIZE;
    for (size_t k = 0; k < records; ++k) {
      if (getUnsignedLong(block.data() + k * INDEX_RECORD_SIZE, INDEX_HEADER_OFFSET) == FREE_SLOT)
        return position;
      ++position;
    }
    // A short read means the end. With three used records and from = 0, the first read takes one,
    // the second asks for 1024 and gets two, and the result is 3.
    if (got < blockRecords * INDEX_RECORD_SIZE) return position;
    blockRecords = BLOCK_RECORDS;
  }
}

uint32_t countIndexRecords(MessageBase& base) {
  return nextFreeIndexPosition(base, 0);
}

// The sum is made in 64 bits so that it cannot wrap before the comparison. With an empty text the
// largest .BRD that passes is 4294967295 - 333 = 4294966962 bytes. The sign is tested first
// because a negative size would turn huge in the cast.
bool fitsInBase(int64_t brdSize, size_t textLength) {
  return brdSize >= 0 &&
         static_cast<uint64_t>(brdSize) + MESSAGE_HEADER_SIZE + textLength <= UINT32_MAX;
}

namespace {

// Index records a block read of the .MIX takes (53 KB).
constexpr size_t INDEX_BLOCK_RECORDS = 2048;

// Takes back a message (or a batch of slots records) whose writing failed
// after brdWritten bytes of it reached the .BRD (takeBackAppend). A slot
// inside the .MIX gets its old bytes again. The last failure on the way,
// ok() when all of it was taken back.
DosResult takeBack(MessageBase& base, const AppendPlan& plan, int64_t brdWritten,
                   uint32_t slots = 1) {
  // Both steps are tried even when the first fails, so that a slot that cannot be restored does
  // not keep the .BRD from being cut back.
  DosResult failed;
  AppendSpan span;
  span.brdStart = static_cast<uint32_t>(plan.brdSize);
  span.brdEnd = static_cast<uint32_t>(plan.brdSize + brdWritten);
  span.firstSlot = plan.slotPosition;
  int64_t slot = static_cast<int64_t>(plan.slotPosition) * INDEX_RECORD_SIZE;
  if (plan.slotWasInside) {
    size_t written = 0;
    if (DosResult restored =
            dosWriteAt(base.mix, slot, {{plan.slot.bytes.data(), INDEX_RECORD_SIZE}}, written);
        !restored.ok())
      failed = std::move(restored);
    // An empty span: the .MIX did not grow, so there is nothing to cut from it.
    span.mixStart = span.mixEnd = span.firstSlot * INDEX_RECORD_SIZE;
  } else {
    span.mixStart = static_cast<uint32_t>(slot);
    // The end counts whole records, however much of them was written: three slots from slot 10 on
    // span bytes 260 to 338.
    span.mixEnd = static_cast<uint32_t>(slot + static_cast<int64_t>(slots) * INDEX_RECORD_SIZE);
  }
  if (DosResult taken = takeBackAppend(base, span); !taken.ok()) failed = std::move(taken);
  return failed;
}

// A write that failed with `wrote`, and what taking it back came to.
AppendOutcome notWritten(AppendResult result, DosResult wrote, DosResult takenBack) {
  // A failed take-back outranks the write's own failure, because the files may then still hold
  // part of the message.
  return AppendOutcome{result, takenBack.ok() ? std::move(wrote) : std::move(takenBack)};
}

// The free slots of the .MIX behind position, read once in blocks: a toss
// that fills the slots the BBS freed finds each next one without reading.
bool learnFreeSlotsBehind(MessageBase& base, uint32_t position) {
  AppendKnowledge& known = base.known;
  known.freeSlotsAhead.clear();
  known.nextFreeSlot = 0;
  Bytes block(INDEX_BLOCK_RECORDS * INDEX_RECORD_SIZE, 0);
  // The slot at position has just been filled, so the search starts with the one behind it.
  uint32_t at = position + 1;
  for (;;) {
    size_t got = 0;
    if (!dosReadAt(base.mix, static_cast<int64_t>(at) * INDEX_RECORD_SIZE, block.data(),
                   block.size(), got)
             .ok())
      return false;
    size_t records = got / INDEX_RECORD_SIZE;
    // at runs on across blocks and also places the next read. That works because a full block is a
    // whole number of records, 2048 x 26 bytes.
    for (size_t k = 0; k < records; ++k, ++at) {
      if (getUnsignedLong(block.data() + k * INDEX_RECORD_SIZE, INDEX_HEADER_OFFSET) == FREE_SLOT)
        known.freeSlotsAhead.push_back(at);
    }
    if (got < block.size()) break;
  }
  // Set only once the rest of the .MIX has been read: a list cut off by a failed read would hide
  // free slots, and positionAfter would go to the end too early.
  known.freeSlotsKnown = true;
  return true;
}

// Where the message after the one just written at position goes.
uint32_t positionAfter(MessageBase& base, uint32_t position, bool slotWasInside) {
  AppendKnowledge& known = base.known;
  if (!slotWasInside) return position + 1;  // the end of the .MIX
  if (!known.freeSlotsKnown && !learnFreeSlotsBehind(base, position))
    return nextFreeIndexPosition(base, position + 1);
  // Passes over the slots already used. With 5, 9 and 12 free, a message at 5 learns 9 and 12 and
  // leads to 9; the one at 9 then skips that entry and leads to 12.
  while (known.nextFreeSlot < known.freeSlotsAhead.size() &&
         known.freeSlotsAhead[known.nextFreeSlot] <= position)
    ++known.nextFreeSlot;
  if (known.nextFreeSlot < known.freeSlotsAhead.size())
    return known.freeSlotsAhead[known.nextFreeSlot];
  // No free slot is left, so the next message goes to the end; the division leaves out a partial
  // last record.
  return static_cast<uint32_t>(known.mixSize / static_cast<int64_t>(INDEX_RECORD_SIZE));
}

}  // namespace

AppendOutcome planAppend(MessageBase& base, uint32_t indexCount, size_t textLength,
                         AppendPlan& plan) {
  // Writes nothing to either file, so a caller can give up after any failure here with nothing to
  // undo.
  AppendKnowledge& known = base.known;
  plan = AppendPlan{};
  plan.slotPosition = indexCount;
  // The .BRD's end is looked at for every message (one fstat): the BBS may
  // have appended to it since the last one.
  if (DosResult measured = dosFileSize(base.brd, plan.brdSize); !measured.ok())
    return {AppendResult::MessageNotWritten, std::move(measured)};
  if (!fitsInBase(plan.brdSize, textLength)) return {AppendResult::MessageNotWritten, {}};
  // Measured once and then kept up to date by the appends, unlike the .BRD's size.
  if (known.mixSize < 0) {
    if (DosResult measured = dosFileSize(base.mix, known.mixSize); !measured.ok()) {
      known.mixSize = -1;
      return {AppendResult::IndexNotWritten, std::move(measured)};
    }
  }
  int64_t slot = static_cast<int64_t>(indexCount) * INDEX_RECORD_SIZE;
  // Inside means the whole record lies within the file. With 104 bytes slot 3 ends at 104 and is
  // inside; slot 4 is not.
  plan.slotWasInside = slot + static_cast<int64_t>(INDEX_RECORD_SIZE) <= known.mixSize;
  if (plan.slotWasInside) {
    // The old bytes must be saved before the slot is written over, for takeBack has nowhere else
    // to get them.
    size_t got = 0;
    if (DosResult read = dosReadAt(base.mix, slot, plan.slot.bytes.data(), INDEX_RECORD_SIZE, got);
        !read.ok())
      return {AppendResult::IndexNotWritten, std::move(read)};
    if (got != INDEX_RECORD_SIZE) return {AppendResult::IndexNotWritten, {}};
  }
  return {};
}

AppendOutcome appendPlanned(MessageBase& base, const AppendPlan& plan, uint32_t& indexCount,
                            MessageHeaderRecord& header, const uint8_t* text, size_t textLength,
                            IndexRecord& index) {
  uint32_t headerOffset = static_cast<uint32_t>(plan.brdSize);
  // The bytes read for export no longer tell where the file ends.
  if (!base.window.empty()) base.window = ReadWindow{};
  // The caller's own header and index are changed. With a .BRD of 1000 bytes the header lies at
  // 1000 and the text at 1333.
  putUnsignedLong(header.bytes.data(), MSG_TEXT_OFFSET, headerOffset + MESSAGE_HEADER_SIZE);
  putUnsignedLong(header.bytes.data(), MSG_TEXT_LENGTH, static_cast<uint32_t>(textLength));
  putUnsignedLong(index.bytes.data(), INDEX_HEADER_OFFSET, headerOffset);

  size_t written = 0;
  // written tells takeBack how many bytes arrived, so that only those are cut off.
  if (DosResult wrote =
          dosWriteAt(base.brd, plan.brdSize,
                     {{header.bytes.data(), header.bytes.size()}, {text, textLength}}, written);
      !wrote.ok())
    return notWritten(AppendResult::MessageNotWritten, std::move(wrote),
                      takeBack(base, plan, static_cast<int64_t>(written)));
  int64_t slot = static_cast<int64_t>(plan.slotPosition) * INDEX_RECORD_SIZE;
  // The message is complete in the .BRD by now, so a failure here takes back its full length, not
  // what written says.
  if (DosResult wrote =
          dosWriteAt(base.mix, slot, {{index.bytes.data(), INDEX_RECORD_SIZE}}, written);
      !wrote.ok())
    return notWritten(AppendResult::IndexNotWritten, std::move(wrote),
                      takeBack(base, plan, static_cast<int64_t>(MESSAGE_HEADER_SIZE + textLength)));
  AppendKnowledge& known = base.known;
  // Filling a slot inside the .MIX leaves its size as it was; only a record at the end makes it
  // grow.
  known.mixSize = std::max(known.mixSize, slot + static_cast<int64_t>(INDEX_RECORD_SIZE));
  // Moved on only after both writes, so that after a failure the caller still holds the same slot.
  indexCount = positionAfter(base, plan.slotPosition, plan.slotWasInside);
  return {};
}

AppendOutcome appendMessage(MessageBase& base, uint32_t& indexCount, MessageHeaderRecord& header,
                            const uint8_t* text, size_t textLength, IndexRecord& index) {
  AppendPlan plan;
  if (AppendOutcome planned = planAppend(base, indexCount, textLength, plan); !planned.appended())
    return planned;
  return appendPlanned(base, plan, indexCount, header, text, textLength, index);
}

void startBatch(AppendBatch& batch, uint32_t firstSlot) {
  batch.brd.clear();
  batch.mix.clear();
  batch.headerAt.clear();
  batch.firstSlot = firstSlot;
}

void addToBatch(AppendBatch& batch, MessageHeaderRecord& header, const uint8_t* text,
                size_t textLength, const IndexRecord& index) {
  putUnsignedLong(header.bytes.data(), MSG_TEXT_LENGTH, static_cast<uint32_t>(textLength));
  // Taken before the header is added, so it is the header's own offset. Texts of 100 and 50 bytes
  // give headers at 0 and 433 and a buffer of 816 bytes.
  batch.headerAt.push_back(static_cast<uint32_t>(batch.brd.size()));
  batch.brd.append(header.bytes.data(), header.bytes.size());
  batch.brd.append(text, textLength);
  batch.mix.append(index.bytes.data(), index.bytes.size());
}

// i must be below count(). text points into the batch's own buffer and holds only until the batch
// is next added to, emptied or destroyed.
void batchMessage(const AppendBatch& batch, size_t i, MessageHeaderRecord& header,
                  const uint8_t*& text, size_t& textLength, IndexRecord& index) {
  size_t at = batch.headerAt[i];
  // The length comes from where the next header starts, or the buffer's end for the last message:
  // 433 - 0 - 333 = 100.
  size_t end = i + 1 < batch.count() ? batch.headerAt[i + 1] : batch.brd.size();
  std::copy_n(batch.brd.data() + at, MESSAGE_HEADER_SIZE, header.bytes.data());
  text = batch.brd.data() + at + MESSAGE_HEADER_SIZE;
  textLength = end - at - MESSAGE_HEADER_SIZE;
  std::copy_n(batch.mix.data() + i * INDEX_RECORD_SIZE, INDEX_RECORD_SIZE, index.bytes.data());
}

bool slotAtEnd(MessageBase& base, uint32_t indexCount) {
  AppendKnowledge& known = base.known;
  if (known.mixSize < 0 && !dosFileSize(base.mix, known.mixSize).ok()) {
    known.mixSize = -1;
    return false;
  }
  int64_t slot = static_cast<int64_t>(indexCount) * INDEX_RECORD_SIZE;
  // The exact opposite of the test in planAppend, so the two agree on each slot. A slot holding
  // only a partial record counts as the end.
  return slot + static_cast<int64_t>(INDEX_RECORD_SIZE) > known.mixSize;
}

bool planBatch(MessageBase& base, const AppendBatch& batch, int64_t& brdSize) {
  // An empty batch must be turned away first, or the subtraction below would wrap. One header is
  // taken off because fitsInBase adds one; the others count as text.
  return batch.count() > 0 && dosFileSize(base.brd, brdSize).ok() &&
         fitsInBase(brdSize, batch.brd.size() - MESSAGE_HEADER_SIZE);
}

AppendOutcome appendBatch(MessageBase& base, int64_t brdSize, AppendBatch& batch,
                          uint32_t& indexCount) {
  // Offsets in the batch become offsets in the file: behind 1000 bytes a header at 433 lands at
  // 1433 and its text at 1766. They are worked out afresh from brdSize on each call, not added to
  // earlier ones.
  for (size_t i = 0; i < batch.count(); ++i) {
    uint32_t headerOffset = static_cast<uint32_t>(brdSize) + batch.headerAt[i];
    putUnsignedLong(batch.brd.data() + batch.headerAt[i], MSG_TEXT_OFFSET,
                    headerOffset + MESSAGE_HEADER_SIZE);
    putUnsignedLong(batch.mix.data() + i * INDEX_RECORD_SIZE, INDEX_HEADER_OFFSET, headerOffset);
  }
  // Taken back as the first message of the batch would be.
  AppendPlan plan;
  plan.brdSize = brdSize;
  plan.slotPosition = batch.firstSlot;
  size_t written = 0;
  if (DosResult wrote =
          dosWriteAt(base.brd, brdSize, {{batch.brd.data(), batch.brd.size()}}, written);
      !wrote.ok())
    return notWritten(AppendResult::MessageNotWritten, std::move(wrote),
                      takeBack(base, plan, static_cast<int64_t>(written)));
  int64_t slot = static_cast<int64_t>(batch.firstSlot) * INDEX_RECORD_SIZE;
  if (DosResult wrote = dosWriteAt(base.mix, slot, {{batch.mix.data(), batch.mix.size()}}, written);
      !wrote.ok())
    return notWritten(AppendResult::IndexNotWritten, std::move(wrote),
                      takeBack(base, plan, static_cast<int64_t>(batch.brd.size()),
                               static_cast<uint32_t>(batch.count())));
  int64_t end = slot + static_cast<int64_t>(batch.mix.size());
  base.known.mixSize = std::max(base.known.mixSize, end);
  indexCount = batch.firstSlot + static_cast<uint32_t>(batch.count());
  return {};
}

bool readIndexRecord(MessageBase& base, uint32_t position, IndexRecord& index) {
  // Leaves the .MIX's position behind the record, so readNextIndexRecord can carry on from there.
  if (!dosSeek(base.mix, static_cast<int64_t>(position) * INDEX_RECORD_SIZE).ok()) return false;
  return readNextIndexRecord(base, index);
}

bool readNextIndexRecord(MessageBase& base, IndexRecord& index) {
  return readExactly(base.mix, index.bytes.data(), INDEX_RECORD_SIZE);
}

bool readMessageHeader(MessageBase& base, uint32_t headerOffset, MessageHeaderRecord& header) {
  // Cleared first, so that a short read leaves no bytes of an earlier message behind.
  header = MessageHeaderRecord{};
  if (!dosSeek(base.brd, headerOffset).ok()) return false;
  size_t got = 0;
  if (!dosRead(base.brd, header.bytes.data(), MESSAGE_HEADER_SIZE, got).ok()) return false;
  return got > 0;
}

Bytes readMessageText(MessageBase& base, uint32_t offset, uint32_t length) {
  // A damaged textLength must not make us reserve gigabytes: nothing lies
  // behind the end of the file.
  int64_t size = 0;
  if (!dosFileSize(base.brd, size).ok() || offset >= size) return {};
  // offset lies below size here, so the difference is positive: 300 bytes asked for at 4900 in a
  // file of 5000 become 100.
  length = static_cast<uint32_t>(std::min<int64_t>(length, size - offset));
  if (!dosSeek(base.brd, offset).ok()) return {};
  Bytes text(length, 0);
  size_t got = 0;
  if (!dosRead(base.brd, text.data(), text.size(), got).ok()) got = 0;
  text.resize(got);
  return text;
}

DosResult rewriteIndexRecord(MessageBase& base, uint32_t position, const IndexRecord& index) {
  // Put in its place in one call: every other use of the .MIX seeks first.
  size_t written = 0;
  return dosWriteAt(base.mix, static_cast<int64_t>(position) * INDEX_RECORD_SIZE,
                    {{index.bytes.data(), INDEX_RECORD_SIZE}}, written);
}

bool walkIndex(MessageBase& base, IndexWalk& walk, IndexRecord& index, uint32_t& position) {
  // A new walk has an empty block and so reads at once.
  if (walk.at + INDEX_RECORD_SIZE > walk.block.size()) {
    if (walk.ended) return false;
    // A short record at the end of a block is read again at the start of
    // the next.
    int64_t offset = static_cast<int64_t>(walk.next) * INDEX_RECORD_SIZE;
    walk.block.resize(INDEX_BLOCK_RECORDS * INDEX_RECORD_SIZE);
    size_t got = 0;
    if (!dosReadAt(base.mix, offset, walk.block.data(), walk.block.size(), got).ok()) got = 0;
    // A short block is the last one, but its records are still handed out before the walk reports
    // the end. A .MIX of 88 bytes gives three records from one read, and the fourth call returns
    // false. A failed read counts as an empty last block.
    walk.ended = got < walk.block.size();
    walk.block.resize(got);
    walk.at = 0;
    if (got < INDEX_RECORD_SIZE) return false;
  }
  std::copy_n(walk.block.data() + walk.at, INDEX_RECORD_SIZE, index.bytes.data());
  walk.at += INDEX_RECORD_SIZE;
  position = walk.next++;
  return true;
}

namespace {

// A read for export that follows on from the last one takes this much of
// the .BRD; any other takes what one message of a few KB needs.
constexpr size_t WINDOW_READ = 256 * 1024;
constexpr size_t SINGLE_READ = 8192;

// Both sides are 64-bit, so an offset near 4 GiB plus a size does not wrap round and seem to fit.
bool windowHolds(const ReadWindow& window, uint64_t from, uint64_t size) {
  return !window.empty() && from >= static_cast<uint64_t>(window.start) &&
         from + size <= static_cast<uint64_t>(window.start) + window.bytes.size();
}

// The window read afresh at offset; the failure of the read.
DosResult fillWindow(MessageBase& base, uint32_t offset) {
  ReadWindow& window = base.window;
  // Must be worked out before the buffer is resized below, while it still describes the old
  // window.
  uint64_t end = static_cast<uint64_t>(window.start) + window.bytes.size();
  bool followsOn = !window.empty() && offset >= window.start && offset <= end + WINDOW_READ;
  size_t size = followsOn ? WINDOW_READ : SINGLE_READ;
  window.bytes.resize(size);
  size_t got = 0;
  if (DosResult read = dosReadAt(base.brd, offset, window.bytes.data(), size, got); !read.ok()) {
    // The buffer no longer matches the old start, so the window is emptied rather than left to
    // serve wrong bytes.
    window = ReadWindow{};
    return read;
  }
  window.bytes.resize(got);
  window.start = offset;
  // Also set when the read got nothing, which keeps such a window from counting as empty.
  window.endsTheFile = got < size;
  return {};
}

}  // namespace

DosResult readMessageForExport(MessageBase& base, uint32_t headerOffset, uint32_t textLimit,
                               uint32_t slack, MessageHeaderRecord& header, Bytes& text) {
  ReadWindow& window = base.window;
  // Bytes the window holds were in the file when it was read, and stay;
  // where it ended may since have moved (the BBS appends), so a message
  // not wholly in it is read afresh from its header on.
  for (bool fresh = false;; fresh = true) {
    // At most two rounds: the first tries the window as it stands, the second fills it from
    // headerOffset, and each path of the second returns. Header and text are cleared each time, so
    // nothing of the first try remains.
    header = MessageHeaderRecord{};
    text.clear();
    if (fresh) {
      if (DosResult read = fillWindow(base, headerOffset); !read.ok()) return read;
    }
    // The old window must hold the whole header; a fresh one need hold only its first byte, since
    // the file may end inside the header.
    if (!windowHolds(window, headerOffset, fresh ? 1 : MESSAGE_HEADER_SIZE)) {
      if (fresh)  // not a byte of the header there
        return DosResult{DOS_READ_PAST_END, "read", base.brd.hostPath,
                         "no message header at offset " + std::to_string(headerOffset)};
      continue;
    }
    size_t from = static_cast<size_t>(headerOffset - window.start);
    std::copy_n(window.bytes.data() + from,
                std::min(window.bytes.size() - from, MESSAGE_HEADER_SIZE), header.bytes.data());
    uint32_t textOffset = headerTextOffset(header);
    uint64_t wanted = static_cast<uint64_t>(std::min(headerTextLength(header), textLimit)) + slack;
    uint64_t windowEnd = static_cast<uint64_t>(window.start) + window.bytes.size();
    // A text in front of its header could lie before the window's start, where the subtraction
    // below would go wrong, so it takes the separate read.
    if (textOffset >= headerOffset && textOffset + wanted <= windowEnd) {
      text.assign(window.bytes.data() + (textOffset - window.start), static_cast<size_t>(wanted));
      return {};
    }
    if (!fresh) continue;
    // The file ends in this window, so what lies up to its end is all the text there is.
    if (window.endsTheFile && textOffset >= headerOffset && textOffset <= windowEnd) {
      text.assign(window.bytes.data() + (textOffset - window.start),
                  static_cast<size_t>(windowEnd - textOffset));
    } else {
      // The text lies in front of its header or reaches past a window that did not meet the file's
      // end, so it is read on its own and the window stays as it is.
      text = readMessageText(base, textOffset, static_cast<uint32_t>(wanted));
    }
    return {};
  }
}
