// The message base of a message area: <fileName>.BRD holds the messages
// (header and text), <fileName>.MIX one index record per message, both in
// the MSGS directory.
//
// Design note. The BBS program owns both files; the mail processor appends
// tossed messages and flips status bits of exported ones, and must leave
// every other byte as the BBS wrote it. So the .BRD is never read from its
// start (it may begin with anything) and a message is reached only through
// the header position in its index record. New index records go over the
// first free slot (headerOffset 0xFFFFFFFF) or at the end; a headerOffset
// of 0 is a real message at the start of the .BRD, not a free slot.
//
// Message text is a run of line records: 0xFF, a length L, L bytes. A line
// in a colour other than the area's normal one is wrapped in the codes
// 0x03 colour ... 0x03 normalColour, counted in L. A reader stops at the
// first record that does not begin with 0xFF.
//
// postedAt is a 48-bit number stored most significant byte first: from the
// top year-1800 (15 bits), month (4), day (5), hour (5), minute (6),
// second (6), hundredths (7). 5 Feb 1996 13:45:30.50 is 01 88 45 6D AF 32.
//
// Nothing here stops the program: the mail processor reports and goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/bytes.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

constexpr size_t MESSAGE_HEADER_SIZE = 333;

constexpr size_t MSG_HEAD_WORD_A = 0;
constexpr size_t MSG_HEAD_WORD_B = 2;
constexpr size_t MSG_TEXT_OFFSET = 4;  // 32-bit unsigned
constexpr size_t MSG_TEXT_LENGTH = 8;  // 32-bit unsigned
constexpr size_t MSG_HEAD_BYTE_C = 12;
constexpr size_t MSG_HEAD_WORD_D = 13;
constexpr Field MSG_FROM_NAME_1{15, 42};  // PString 42
constexpr Field MSG_FROM_NAME_2{58, 36};  // PString 36
constexpr Field MSG_FROM_NAME_3{95, 36};  // PString 36
constexpr size_t MSG_FROM_BYTE = 132;
constexpr size_t MSG_FROM_NUMBER = 133;
constexpr Field MSG_TO_NAME_1{135, 42};           // PString 42
constexpr Field MSG_TO_NAME_2{178, 36};           // PString 36
constexpr Field MSG_TO_NAME_3{215, 36};           // PString 36
constexpr Field MSG_SUBJECT{252, 60};             // PString 60
constexpr Field MSG_RECEIVED_DATE_TEXT{313, 19};  // PString 19
static_assert(MSG_RECEIVED_DATE_TEXT.offset + MSG_RECEIVED_DATE_TEXT.capacity + 1 ==
              MESSAGE_HEADER_SIZE);

constexpr size_t INDEX_RECORD_SIZE = 26;

constexpr size_t INDEX_WORD_A = 0;
constexpr size_t INDEX_HEADER_OFFSET = 2;  // 32-bit
constexpr size_t INDEX_SERIAL = 6;         // 32-bit unsigned
constexpr size_t INDEX_WORD_B = 10;
constexpr size_t INDEX_WORD_C = 12;
constexpr size_t INDEX_POSTED_AT = 14;  // 6 bytes, packed
constexpr size_t INDEX_WEEKDAY = 20;    // 0 = Sunday
constexpr size_t INDEX_STATUS = 21;
constexpr size_t INDEX_WORD_D = 22;
constexpr size_t INDEX_WORD_E = 24;

constexpr uint32_t FREE_SLOT = 0xFFFFFFFF;

// status bits
constexpr uint8_t MIX_LIVE = 0x01;
constexpr uint8_t MIX_HELD = 0x04;
constexpr uint8_t MIX_KEEP = 0x08;
constexpr uint8_t MIX_DONE = 0x80;

constexpr uint8_t LINE_MARK = 0xFF;
constexpr uint8_t COLOUR_CODE = 0x03;
constexpr size_t MAX_LINE_CONTENT = 255;

struct MessageHeaderRecord {
  std::array<uint8_t, MESSAGE_HEADER_SIZE> bytes{};
};

struct IndexRecord {
  std::array<uint8_t, INDEX_RECORD_SIZE> bytes{};
};

// postedAt
uint64_t packPostedAt(const DosDateTime& when);
// The weekday is computed from the date.
DosDateTime unpackPostedAt(uint64_t packed);
void putPostedAt(uint8_t* record, size_t offset, const DosDateTime& when);
uint64_t getPostedAt(const uint8_t* record, size_t offset);

// The header and index record of a tossed message, every field as the mail
// processor writes it on toss: names in all three sender (and recipient)
// fields, the subject cut to 60, the received FidoNet date text; status
// MIX_LIVE | MIX_DONE, postedAt and weekday from when. headerOffset,
// textOffset and textLength are set by appendMessage.
MessageHeaderRecord tossedMessageHeader(std::string_view sender, std::string_view recipient,
                                        std::string_view subject,
                                        std::string_view receivedDateText);
IndexRecord tossedIndexRecord(uint32_t serial, const DosDateTime& when);

uint32_t indexHeaderOffset(const IndexRecord& index);
uint32_t indexSerial(const IndexRecord& index);
uint8_t indexStatus(const IndexRecord& index);
void setIndexStatus(IndexRecord& index, uint8_t status);
bool isFreeSlot(const IndexRecord& index);
uint32_t headerTextOffset(const MessageHeaderRecord& header);
uint32_t headerTextLength(const MessageHeaderRecord& header);

// Line records. content is cut to 255 bytes.
void appendLineRecord(Bytes& text, std::string_view content);
// A line in colour: when colour differs from normalColour the characters
// are wrapped in 0x03 colour ... 0x03 normalColour (cut so that L stays
// within 255).
void appendColouredLine(Bytes& text, std::string_view characters, uint8_t colour,
                        uint8_t normalColour);
// The contents of the line records of a text, up to the first record that
// does not begin with 0xFF or runs past the end.
std::vector<std::string> readLineRecords(const uint8_t* text, size_t length);

// What appendMessage knows of the .MIX between two messages, so that a
// message costs one look at the .BRD's end (the BBS may append to it
// meanwhile) and its two writes: the .MIX's size and, once a message has
// gone into a free slot inside the .MIX, the free slots behind it. Read
// from the file at the first append and again after a failed one.
struct AppendKnowledge {
  int64_t mixSize = -1;  // -1: not known
  bool freeSlotsKnown = false;
  std::vector<uint32_t> freeSlotsAhead;  // ascending
  size_t nextFreeSlot = 0;               // the first entry not yet used
};

// The bytes of the .BRD that the last reads for export took: messages are
// stored one behind the other, so one read serves a run of them.
struct ReadWindow {
  Bytes bytes;
  int64_t start = 0;
  bool endsTheFile = false;  // the read that took them stopped at the end
  bool empty() const { return bytes.empty() && !endsTheFile; }
};

struct MessageBase {
  DosFile brd;
  DosFile mix;
  // openMessageBase created a file: its name is not on the disk until the
  // MSGS directory is synced.
  bool created = false;
  AppendKnowledge known;
  ReadWindow window;
};

// Opens msgsPath + upper-cased fileName + ".BRD" and ".MIX" for reading and
// writing, creating an empty file for each one that is missing. The failure
// (nothing left open) when either can be neither opened nor created.
DosResult openMessageBase(MessageBase& base, std::string_view msgsPath, std::string_view fileName);
void closeMessageBase(MessageBase& base);

// Index records from the start up to the first free slot or the end of the
// file (a trailing partial record does not count): the index position of
// the next message.
uint32_t countIndexRecords(MessageBase& base);

// The first position from `from` on that is a free slot or the end of the
// .MIX: where the next message goes. Used records behind a free slot (the
// BBS frees the slot of a deleted message) are passed over, never written
// over, so a second tossed message cannot take the place of a kept one.
uint32_t nextFreeIndexPosition(MessageBase& base, uint32_t from);

// Positions in the base are 32-bit: a message fits while its last byte
// lies below 4 GiB, that is while the .BRD's size after it stays a 32-bit
// number. Its header position then can never be FREE_SLOT.
bool fitsInBase(int64_t brdSize, size_t textLength);

enum class AppendResult {
  Appended,
  // The header or text could not be written to the .BRD, or the .BRD
  // would outgrow 32-bit positions (fitsInBase).
  MessageNotWritten,
  // The index record could not be written to the .MIX.
  IndexNotWritten,
};

// What an append came to: Appended, or the file it did not write and the
// failure that stopped it. That is the failure of taking the message back
// when that failed too (the later of the two), and ok() when nothing
// failed in the files: the message would not fit in the base, or the
// slot's record read short.
struct [[nodiscard]] AppendOutcome {
  AppendResult result = AppendResult::Appended;
  DosResult cause;
  bool appended() const { return result == AppendResult::Appended; }
};

// Where appendMessage is about to put a message, worked out before a byte
// is written, so that a caller can note it first (DOVRECAL's journal): the
// .BRD's end (re-read for every message, since the BBS may append while
// DOVRECAL tosses), the index slot, and that slot's old bytes when it lay
// inside the .MIX.
struct AppendPlan {
  int64_t brdSize = 0;
  uint32_t slotPosition = 0;
  bool slotWasInside = false;
  IndexRecord slot;
};
// Appended when planned; otherwise the outcome appendMessage would give,
// when the files cannot be measured, the slot cannot be read, or the
// message would not fit.
AppendOutcome planAppend(MessageBase& base, uint32_t indexCount, size_t textLength,
                         AppendPlan& plan);
// appendMessage at a place planAppend gave for the same indexCount.
AppendOutcome appendPlanned(MessageBase& base, const AppendPlan& plan, uint32_t& indexCount,
                            MessageHeaderRecord& header, const uint8_t* text, size_t textLength,
                            IndexRecord& index);

// Appends one message: the header goes at the end of the .BRD (its
// position becomes headerOffset, position + 333 textOffset, textLength),
// with the text behind it in the same write, then the index record at
// indexCount x 26, over the first free slot or at the end; indexCount then
// moves on to the next free slot or the end. The files' own positions are
// left alone.
// A message is on disk whole or not at all: when a write fails, the .BRD
// is cut back to its old end and the index slot gets its old bytes again
// (or the .MIX its old length), as far as the files let it. The .BRD is
// cut only while it still ends where our bytes end: when another program
// appended behind them meanwhile, our partial message stays as unused
// bytes, for no index record points at it.
AppendOutcome appendMessage(MessageBase& base, uint32_t& indexCount, MessageHeaderRecord& header,
                            const uint8_t* text, size_t textLength, IndexRecord& index);
inline AppendOutcome appendMessage(MessageBase& base, uint32_t& indexCount,
                                   MessageHeaderRecord& header, const Bytes& text,
                                   IndexRecord& index) {
  return appendMessage(base, indexCount, header, text.data(), text.size(), index);
}

// Messages appended together behind the last index record, so that a run
// of them costs one look at the .BRD's end and one write to each file:
// their headers and texts in turn, and their index records. Used only
// while each slot lies at the end of the .MIX (slotAtEnd): a free slot
// inside it takes the one-message way.
struct AppendBatch {
  Bytes brd;
  Bytes mix;
  std::vector<uint32_t> headerAt;  // where each message's header lies in brd
  uint32_t firstSlot = 0;
  size_t count() const { return headerAt.size(); }
};
// Empties the batch for the messages from firstSlot on; its storage stays.
void startBatch(AppendBatch& batch, uint32_t firstSlot);
// Adds a message; textLength is set in its header here, the positions when
// the batch is written.
void addToBatch(AppendBatch& batch, MessageHeaderRecord& header, const uint8_t* text,
                size_t textLength, const IndexRecord& index);
// Message i of the batch as appendMessage takes it.
void batchMessage(const AppendBatch& batch, size_t i, MessageHeaderRecord& header,
                  const uint8_t*& text, size_t& textLength, IndexRecord& index);
// Whether index slot indexCount lies at the end of the .MIX, not over a
// record inside it. False as well when the .MIX cannot be measured.
bool slotAtEnd(MessageBase& base, uint32_t indexCount);
// The .BRD's end the batch goes behind (one look: the BBS may have
// appended since); false when it cannot be measured or the batch would
// not fit in the base (fitsInBase).
bool planBatch(MessageBase& base, const AppendBatch& batch, int64_t& brdSize);
// Writes the batch behind brdSize, as planBatch gave it: every header's
// and index record's positions set, then one write to the .BRD and one to
// the .MIX; indexCount moves on behind the batch. A batch is on disk whole
// or not at all: when a write fails, the .BRD is cut back to brdSize (only
// while it still ends where our bytes end, as appendMessage does) and the
// .MIX to the batch's first slot.
AppendOutcome appendBatch(MessageBase& base, int64_t brdSize, AppendBatch& batch,
                          uint32_t& indexCount);

// Reading for export: the index record at position k, or the next one from
// the current position of the .MIX (false at the end or on a short
// record); the header at a .BRD offset (false when not a byte of it can be
// read; a header cut short by the end of the file reads as zero behind the
// bytes there).
bool readIndexRecord(MessageBase& base, uint32_t position, IndexRecord& index);
bool readNextIndexRecord(MessageBase& base, IndexRecord& index);
bool readMessageHeader(MessageBase& base, uint32_t headerOffset, MessageHeaderRecord& header);
// Reads up to length bytes at offset; fewer at the end of the file.
Bytes readMessageText(MessageBase& base, uint32_t offset, uint32_t length);

// The walk over the .MIX from its start, a block of records per read, so
// that a base of many old messages costs a read per block, not per record.
// It reads by position and leaves the .MIX's own position alone; a record
// rewritten behind the walk (rewriteIndexRecord) does not disturb it.
struct IndexWalk {
  uint32_t next = 0;  // the position of the record the next call gives
  Bytes block;
  size_t at = 0;  // the next record's offset in block
  bool ended = false;
};
// The next whole record of the walk and its position; false at the end of
// the file, on a short record or when a read fails.
bool walkIndex(MessageBase& base, IndexWalk& walk, IndexRecord& index, uint32_t& position);

// A message for export: the header at headerOffset and its text, the first
// min(textLength, textLimit) bytes at textOffset and up to slack bytes
// behind them (fewer at the end of the file). Read in one piece where the
// text follows its header, as the mail processor and the BBS write them,
// and in blocks of many messages while they come one behind the other
// (ReadWindow).
// The failure when not a byte of the header can be read (error 100 where
// the file holds none there); a header cut short by the end of the file
// reads as zero behind the bytes there.
DosResult readMessageForExport(MessageBase& base, uint32_t headerOffset, uint32_t textLimit,
                               uint32_t slack, MessageHeaderRecord& header, Bytes& text);

// Rewrites the index record at position k in place (after export) and
// leaves the .MIX position behind it.
DosResult rewriteIndexRecord(MessageBase& base, uint32_t position, const IndexRecord& index);
