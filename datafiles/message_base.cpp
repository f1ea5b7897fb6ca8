#include "datafiles/message_base.h"

#include <algorithm>

#include "platform/dos_errors.h"

namespace {

// Field widths of postedAt, from the top.
constexpr int YEAR_SHIFT = 33;
constexpr int MONTH_SHIFT = 29;
constexpr int DAY_SHIFT = 24;
constexpr int HOUR_SHIFT = 19;
constexpr int MINUTE_SHIFT = 13;
constexpr int SECOND_SHIFT = 7;
constexpr int POSTED_AT_YEAR_BASE = 1800;
constexpr size_t POSTED_AT_SIZE = 6;

uint64_t field(uint64_t packed, int shift, int bits) {
  return (packed >> shift) & ((uint64_t{1} << bits) - 1);
}

std::string upperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// Opens an existing base file, or creates it when there is none. Any other
// failure (access denied, too many files) leaves an existing file alone:
// creating over it would empty the BBS's messages.
bool openOrCreate(DosFile& file, const std::string& dosPath) {
  DosResult opened = dosOpen(file, dosPath, OpenAccess::ReadWrite);
  if (opened.error == DOS_FILE_NOT_FOUND) opened = dosCreate(file, dosPath);
  return opened.ok();
}

bool readExactly(DosFile& file, uint8_t* buffer, size_t size) {
  size_t got = 0;
  return dosRead(file, buffer, size, got).ok() && got == size;
}

bool writeExactly(DosFile& file, const uint8_t* buffer, size_t size) {
  size_t written = 0;
  return dosWrite(file, buffer, size, written).ok() && written == size;
}

}  // namespace

uint64_t packPostedAt(const DosDateTime& when) {
  auto part = [](int value, int bits) {
    return static_cast<uint64_t>(value) & ((uint64_t{1} << bits) - 1);
  };
  return part(when.year - POSTED_AT_YEAR_BASE, 15) << YEAR_SHIFT |
         part(when.month, 4) << MONTH_SHIFT | part(when.day, 5) << DAY_SHIFT |
         part(when.hour, 5) << HOUR_SHIFT | part(when.minute, 6) << MINUTE_SHIFT |
         part(when.second, 6) << SECOND_SHIFT | part(when.hundredths, 7);
}

DosDateTime unpackPostedAt(uint64_t packed) {
  DosDateTime when;
  when.year = POSTED_AT_YEAR_BASE + static_cast<int>(field(packed, YEAR_SHIFT, 15));
  when.month = static_cast<int>(field(packed, MONTH_SHIFT, 4));
  when.day = static_cast<int>(field(packed, DAY_SHIFT, 5));
  when.hour = static_cast<int>(field(packed, HOUR_SHIFT, 5));
  when.minute = static_cast<int>(field(packed, MINUTE_SHIFT, 6));
  when.second = static_cast<int>(field(packed, SECOND_SHIFT, 6));
  when.hundredths = static_cast<int>(field(packed, 0, 7));
  when.weekday = weekdayOf(when.year, when.month, when.day);
  return when;
}

void putPostedAt(uint8_t* record, size_t offset, const DosDateTime& when) {
  uint64_t packed = packPostedAt(when);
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
  IndexRecord index;
  uint8_t* r = index.bytes.data();
  putUnsignedLong(r, INDEX_SERIAL, serial);
  putPostedAt(r, INDEX_POSTED_AT, when);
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
void setIndexStatus(IndexRecord& index, uint8_t status) {
  putByte(index.bytes.data(), INDEX_STATUS, status);
}
bool isFreeSlot(const IndexRecord& index) {
  return indexHeaderOffset(index) == FREE_SLOT;
}
uint32_t headerTextOffset(const MessageHeaderRecord& header) {
  return getUnsignedLong(header.bytes.data(), MSG_TEXT_OFFSET);
}
uint32_t headerTextLength(const MessageHeaderRecord& header) {
  return getUnsignedLong(header.bytes.data(), MSG_TEXT_LENGTH);
}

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
  while (at + 2 <= length && text[at] == LINE_MARK) {
    size_t contentLength = text[at + 1];
    if (at + 2 + contentLength > length) break;
    lines.emplace_back(reinterpret_cast<const char*>(text + at + 2), contentLength);
    at += 2 + contentLength;
  }
  return lines;
}

bool openMessageBase(MessageBase& base, std::string_view msgsPath, std::string_view fileName) {
  std::string stem = std::string(msgsPath) + upperCased(fileName);
  if (!openOrCreate(base.brd, stem + ".BRD")) return false;
  if (!openOrCreate(base.mix, stem + ".MIX")) {
    dosCloseQuietly(base.brd);
    return false;
  }
  return true;
}

void closeMessageBase(MessageBase& base) {
  dosCloseQuietly(base.brd);
  dosCloseQuietly(base.mix);
}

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
    size_t records = got / INDEX_RECORD_SIZE;
    for (size_t k = 0; k < records; ++k) {
      if (getUnsignedLong(block.data() + k * INDEX_RECORD_SIZE, INDEX_HEADER_OFFSET) == FREE_SLOT)
        return position;
      ++position;
    }
    if (got < blockRecords * INDEX_RECORD_SIZE) return position;
    blockRecords = BLOCK_RECORDS;
  }
}

uint32_t countIndexRecords(MessageBase& base) {
  return nextFreeIndexPosition(base, 0);
}

bool fitsInBase(int64_t brdSize, size_t textLength) {
  return brdSize >= 0 &&
         static_cast<uint64_t>(brdSize) + MESSAGE_HEADER_SIZE + textLength <= UINT32_MAX;
}

namespace {

// Takes back a message whose writing failed after brdWritten bytes of it
// reached the .BRD.
void takeBack(MessageBase& base, const AppendPlan& plan, int64_t brdWritten) {
  int64_t brdSize = 0;
  if (brdWritten > 0 && dosFileSize(base.brd, brdSize).ok() &&
      brdSize == plan.brdSize + brdWritten && dosSeek(base.brd, plan.brdSize).ok())
    ignoreFailure(dosTruncate(base.brd));
  if (!dosSeek(base.mix, static_cast<int64_t>(plan.slotPosition) * INDEX_RECORD_SIZE).ok()) return;
  if (plan.slotWasInside) {
    size_t written = 0;
    ignoreFailure(dosWrite(base.mix, plan.slot.bytes.data(), INDEX_RECORD_SIZE, written));
  } else {
    ignoreFailure(dosTruncate(base.mix));
  }
}

}  // namespace

bool planAppend(MessageBase& base, uint32_t indexCount, size_t textLength, AppendPlan& plan,
                AppendResult& refused) {
  plan = AppendPlan{};
  plan.slotPosition = indexCount;
  int64_t mixSize = 0;
  refused = AppendResult::MessageNotWritten;
  if (!dosFileSize(base.brd, plan.brdSize).ok() || !fitsInBase(plan.brdSize, textLength))
    return false;
  refused = AppendResult::IndexNotWritten;
  if (!dosFileSize(base.mix, mixSize).ok()) return false;
  int64_t slot = static_cast<int64_t>(indexCount) * INDEX_RECORD_SIZE;
  plan.slotWasInside = slot + static_cast<int64_t>(INDEX_RECORD_SIZE) <= mixSize;
  if (plan.slotWasInside && !readIndexRecord(base, indexCount, plan.slot)) return false;
  return true;
}

AppendResult appendPlanned(MessageBase& base, const AppendPlan& plan, uint32_t& indexCount,
                           MessageHeaderRecord& header, const uint8_t* text, size_t textLength,
                           IndexRecord& index) {
  uint32_t headerOffset = static_cast<uint32_t>(plan.brdSize);
  putUnsignedLong(header.bytes.data(), MSG_TEXT_OFFSET, headerOffset + MESSAGE_HEADER_SIZE);
  putUnsignedLong(header.bytes.data(), MSG_TEXT_LENGTH, static_cast<uint32_t>(textLength));
  putUnsignedLong(index.bytes.data(), INDEX_HEADER_OFFSET, headerOffset);

  if (!dosSeek(base.brd, plan.brdSize).ok()) {
    takeBack(base, plan, 0);
    return AppendResult::MessageNotWritten;
  }
  size_t headerWritten = 0, textWritten = 0;
  bool whole = dosWrite(base.brd, header.bytes.data(), header.bytes.size(), headerWritten).ok() &&
               dosWrite(base.brd, text, textLength, textWritten).ok();
  if (!whole) {
    takeBack(base, plan, static_cast<int64_t>(headerWritten + textWritten));
    return AppendResult::MessageNotWritten;
  }
  if (!rewriteIndexRecord(base, plan.slotPosition, index)) {
    takeBack(base, plan, static_cast<int64_t>(MESSAGE_HEADER_SIZE + textLength));
    return AppendResult::IndexNotWritten;
  }
  indexCount = nextFreeIndexPosition(base, plan.slotPosition + 1);
  return AppendResult::Appended;
}

AppendResult appendMessage(MessageBase& base, uint32_t& indexCount, MessageHeaderRecord& header,
                           const uint8_t* text, size_t textLength, IndexRecord& index) {
  AppendPlan plan;
  AppendResult refused;
  if (!planAppend(base, indexCount, textLength, plan, refused)) return refused;
  return appendPlanned(base, plan, indexCount, header, text, textLength, index);
}

bool commitMessageBase(MessageBase& base) {
  bool brd = dosCommit(base.brd).ok();
  bool mix = dosCommit(base.mix).ok();
  return brd && mix;
}

bool readIndexRecord(MessageBase& base, uint32_t position, IndexRecord& index) {
  if (!dosSeek(base.mix, static_cast<int64_t>(position) * INDEX_RECORD_SIZE).ok()) return false;
  return readNextIndexRecord(base, index);
}

bool readNextIndexRecord(MessageBase& base, IndexRecord& index) {
  return readExactly(base.mix, index.bytes.data(), INDEX_RECORD_SIZE);
}

bool readMessageHeader(MessageBase& base, uint32_t headerOffset, MessageHeaderRecord& header) {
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
  length = static_cast<uint32_t>(std::min<int64_t>(length, size - offset));
  if (!dosSeek(base.brd, offset).ok()) return {};
  Bytes text(length, 0);
  size_t got = 0;
  if (!dosRead(base.brd, text.data(), text.size(), got).ok()) got = 0;
  text.resize(got);
  return text;
}

bool rewriteIndexRecord(MessageBase& base, uint32_t position, const IndexRecord& index) {
  return dosSeek(base.mix, static_cast<int64_t>(position) * INDEX_RECORD_SIZE).ok() &&
         writeExactly(base.mix, index.bytes.data(), INDEX_RECORD_SIZE);
}
