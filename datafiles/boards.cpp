/*
 * Gives access to message area records as raw bytes, builds the default one and walks or updates
 * the file that holds them. Getters and the setter work on a record in memory; nothing reaches the
 * file until writeBoardBack or storeBoardRecord is called. A walk relies on the file position:
 * readNextBoard continues where the last sequential operation stopped, and rewindBoards starts it
 * again.
 */
#include "datafiles/boards.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/dos_errors.h"
#include "platform/dos_open.h"

std::string boardTitle(const BoardRecord& board) {
  return getPString(board.bytes.data(), BOARD_TITLE);
}
std::string boardFileName(const BoardRecord& board) {
  return getPString(board.bytes.data(), BOARD_FILE_NAME);
}
std::string boardHoldingPath(const BoardRecord& board) {
  return getPString(board.bytes.data(), BOARD_HOLDING_PATH);
}
std::string boardOriginText(const BoardRecord& board) {
  return getPString(board.bytes.data(), BOARD_ORIGIN_TEXT);
}
uint32_t boardNextSerial(const BoardRecord& board) {
  return getUnsignedLong(board.bytes.data(), BOARD_NEXT_SERIAL);
}
// Changes four bytes of the copy in memory and leaves the others as they were read.
void setBoardNextSerial(BoardRecord& board, uint32_t serial) {
  putUnsignedLong(board.bytes.data(), BOARD_NEXT_SERIAL, serial);
}
// Unsigned addition wraps, so 0xFFFFFFFF + 1 is 0 and becomes 1. The default board's 0 is likewise
// followed by 1.
uint32_t serialAfter(uint32_t serial) {
  return serial + 1 == 0 ? 1 : serial + 1;
}
int16_t boardAreaType(const BoardRecord& board) {
  return getInteger(board.bytes.data(), BOARD_AREA_TYPE);
}
uint8_t boardTextFlags(const BoardRecord& board) {
  return getByte(board.bytes.data(), BOARD_TEXT_FLAGS);
}
uint8_t boardAreaFlags(const BoardRecord& board) {
  return getByte(board.bytes.data(), BOARD_AREA_FLAGS);
}
uint8_t boardNormalColour(const BoardRecord& board) {
  return getByte(board.bytes.data(), BOARD_NORMAL_COLOUR);
}
uint8_t boardQuoteColour(const BoardRecord& board) {
  return getByte(board.bytes.data(), BOARD_QUOTE_COLOUR);
}
uint8_t boardKludgeColour(const BoardRecord& board) {
  return getByte(board.bytes.data(), BOARD_KLUDGE_COLOUR);
}
uint8_t boardOriginColour(const BoardRecord& board) {
  return getByte(board.bytes.data(), BOARD_ORIGIN_COLOUR);
}
int16_t boardAreaZone(const BoardRecord& board) {
  return getInteger(board.bytes.data(), BOARD_AREA_ZONE);
}
int16_t boardAreaNet(const BoardRecord& board) {
  return getInteger(board.bytes.data(), BOARD_AREA_NET);
}
int16_t boardAreaNode(const BoardRecord& board) {
  return getInteger(board.bytes.data(), BOARD_AREA_NODE);
}

BoardRecord buildDefaultBoard(std::string_view msgsPath, const NetworkRecord& network) {
  // The record starts as all zeros, so fields not set below, such as the area's zone, net and
  // node, are stored as 0.
  BoardRecord board;
  uint8_t* b = board.bytes.data();
  const uint8_t* n = network.bytes.data();
  putPString(b, BOARD_TITLE, "General Messages");
  putPString(b, BOARD_FILE_NAME, "GENERAL");
  putUnsignedLong(b, BOARD_NEXT_SERIAL, 0);
  putPString(b, BOARD_HOLDING_PATH, msgsPath);
  putPString(b, BOARD_HOST_TEXT_A, "vv");
  putPString(b, BOARD_HOST_TEXT_B, "%");
  putWord(b, BOARD_HOST_NUMBER_A, 50);
  putByte(b, BOARD_TEXT_FLAGS, TF_HIDE_KLUDGES | TF_HIDE_SEENBY);
  // Together 0x0F: the four lower flags are on and AF_XBASE stays off.
  putByte(b, BOARD_AREA_FLAGS, AF_MARKED_LINES | AF_TAGGED_LINES | AF_CENTRE | AF_ADD_ORIGIN);
  putWord(b, BOARD_HOST_NUMBER_B, 1);
  putWord(b, BOARD_HOST_NUMBER_C, 0);
  putInteger(b, BOARD_AREA_TYPE, AREA_ECHOMAIL);
  putPString(b, BOARD_ORIGIN_TEXT, networkOriginText(network));
  putByte(b, BOARD_NORMAL_COLOUR, getByte(n, NET_DEFAULT_NORMAL_COLOUR));
  putByte(b, BOARD_QUOTE_COLOUR, getByte(n, NET_DEFAULT_QUOTE_COLOUR));
  putByte(b, BOARD_KLUDGE_COLOUR, getByte(n, NET_DEFAULT_KLUDGE_COLOUR));
  putByte(b, BOARD_ORIGIN_COLOUR, getByte(n, NET_DEFAULT_ORIGIN_COLOUR));
  return board;
}

void writeDefaultBoards(std::string_view msgsPath, const NetworkRecord& network) {
  BoardRecord board = buildDefaultBoard(msgsPath, network);
  writeSingleRecordFile("boards.dat", board.bytes.data(), BOARD_RECORD_SIZE);
}

DosResult openBoardFile(BoardFile& boards, std::string_view dosPath) {
  return dosOpen(boards.file, dosPath, OpenAccess::ReadWrite);
}

DosResult rewindBoards(BoardFile& boards) {
  return dosSeek(boards.file, 0);
}

BoardRead readNextBoard(BoardFile& boards, BoardRecord& board, DosResult* cause) {
  // Read into a local record, so that the caller's board changes only when a whole area was read.
  BoardRecord read;
  size_t got = 0;
  DosResult readResult = dosRead(boards.file, read.bytes.data(), BOARD_RECORD_SIZE, got);
  // Set before the outcomes are told apart, so End and Truncated also leave a fresh, successful
  // result in cause.
  if (cause) *cause = readResult;
  if (!readResult.ok()) return BoardRead::Failed;
  if (got == 0) return BoardRead::End;
  // In a file of 300 bytes the first call gives an area and the second gets only 44 bytes and ends
  // here.
  if (got < BOARD_RECORD_SIZE) return BoardRead::Truncated;
  board = read;
  return BoardRead::Area;
}

// Moves the file position. Writing back the record just read leaves it at the next one, so the
// walk can go on; writing any other record would make the walk continue behind that one.
DosResult writeBoardBack(BoardFile& boards, uint32_t recordIndex, const BoardRecord& board) {
  if (DosResult sought =
          dosSeek(boards.file, static_cast<int64_t>(recordIndex) * BOARD_RECORD_SIZE);
      !sought.ok())
    return sought;
  size_t written = 0;
  // dosWrite fails with error 101 when fewer than all bytes were written.
  return dosWrite(boards.file, board.bytes.data(), BOARD_RECORD_SIZE, written);
}

DosResult storeBoardRecord(BoardFile& boards, uint32_t recordIndex, const BoardRecord& board,
                           bool commit) {
  // The offset is computed in 64 bits, as record indexes go up to 32 bits and are multiplied by
  // 256.
  size_t written = 0;
  DosResult wrote = dosWriteAt(boards.file, static_cast<int64_t>(recordIndex) * BOARD_RECORD_SIZE,
                               {{board.bytes.data(), BOARD_RECORD_SIZE}}, written);
  // A failed write is returned without a commit, so its own error reaches the caller.
  if (!wrote.ok() || !commit) return wrote;
  return dosCommit(boards.file);
}

// Returns nothing, so a failure on closing is not reported; a caller who must know that a record
// is on the disk asks storeBoardRecord to commit.
void closeBoardFile(BoardFile& boards) {
  dosCloseQuietly(boards.file);
}
