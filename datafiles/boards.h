// BOARDS.DAT (written by SETUP as boards.dat): the message areas of the BBS,
// one 256-byte BoardRecord per area, record k at k x 256, no header.
//
// Design note. The mail processor reads the file record by record and
// writes a record back in place after tossing, with only nextSerial
// changed; every byte it does not understand is carried through, so the
// record is kept as its 256 bytes and fields are read out of them.
//
// A last record shorter than 256 bytes is a damaged tail (the BBS program
// writes whole records). It is not treated as an area: reading it gives
// BoardRead::Truncated, which ends the walk like the end of the file. Made
// up into an area, it would name a base and a holding directory from
// whatever bytes happened to be there, and writing it back would grow the
// BBS's file by invented bytes; left alone, nothing in it is lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"
#include "datafiles/network.h"
#include "platform/dos_files.h"

constexpr size_t BOARD_RECORD_SIZE = 256;

constexpr Field BOARD_TITLE{0, 40};          // PString 40
constexpr Field BOARD_FILE_NAME{41, 8};      // PString 8
constexpr size_t BOARD_NEXT_SERIAL = 50;     // 32-bit unsigned
constexpr Field BOARD_HOLDING_PATH{54, 40};  // PString 40
constexpr size_t BOARD_HOST_FLAG_A = 95;
constexpr size_t BOARD_HOST_BLOCK_A = 96;    // 20 bytes
constexpr Field BOARD_HOST_TEXT_A{116, 20};  // PString 20
constexpr Field BOARD_HOST_TEXT_B{137, 20};  // PString 20
constexpr size_t BOARD_HOST_NUMBER_A = 158;  // word
constexpr size_t BOARD_HOST_BYTE_B = 160;
constexpr size_t BOARD_HOST_BYTE_C = 161;
constexpr size_t BOARD_HOST_BLOCK_B = 162;  // 20 bytes
constexpr size_t BOARD_HOST_BLOCK_SIZE = 20;
constexpr size_t BOARD_TEXT_FLAGS = 182;
constexpr size_t BOARD_AREA_FLAGS = 183;
constexpr size_t BOARD_HOST_NUMBER_B = 184;  // word
constexpr size_t BOARD_HOST_NUMBER_C = 186;  // word
constexpr size_t BOARD_AREA_TYPE = 188;      // integer
constexpr Field BOARD_ORIGIN_TEXT{190, 50};  // PString 50
constexpr size_t BOARD_NORMAL_COLOUR = 241;
constexpr size_t BOARD_QUOTE_COLOUR = 242;
constexpr size_t BOARD_KLUDGE_COLOUR = 243;
constexpr size_t BOARD_ORIGIN_COLOUR = 244;
constexpr size_t BOARD_AREA_ZONE = 245;  // integers
constexpr size_t BOARD_AREA_NET = 247;
constexpr size_t BOARD_AREA_NODE = 249;
constexpr size_t BOARD_HOST_NUMBER_D = 251;  // word
constexpr size_t BOARD_HOST_TAIL = 253;      // 3 bytes
static_assert(BOARD_HOST_TAIL + 3 == BOARD_RECORD_SIZE);

// areaType
constexpr int16_t AREA_NONE = 0;
constexpr int16_t AREA_ECHOMAIL = 1;
constexpr int16_t AREA_XMAIL = 2;

// textFlags
constexpr uint8_t TF_ALT_SENDER = 0x02;
constexpr uint8_t TF_FILTER = 0x10;
constexpr uint8_t TF_HIDE_KLUDGES = 0x20;
constexpr uint8_t TF_HIDE_SEENBY = 0x40;
constexpr uint8_t TF_HIDE_ORIGIN = 0x80;

// areaFlags
constexpr uint8_t AF_MARKED_LINES = 0x01;
constexpr uint8_t AF_TAGGED_LINES = 0x02;
constexpr uint8_t AF_CENTRE = 0x04;
constexpr uint8_t AF_ADD_ORIGIN = 0x08;
constexpr uint8_t AF_XBASE = 0x10;

struct BoardRecord {
  std::array<uint8_t, BOARD_RECORD_SIZE> bytes{};
};

// Fields as stored (texts with their colour codes, if any).
std::string boardTitle(const BoardRecord& board);
std::string boardFileName(const BoardRecord& board);
std::string boardHoldingPath(const BoardRecord& board);
std::string boardOriginText(const BoardRecord& board);
uint32_t boardNextSerial(const BoardRecord& board);
void setBoardNextSerial(BoardRecord& board, uint32_t serial);
// The serial after serial: the counter goes on at 1 after 0xFFFFFFFF,
// never at 0.
uint32_t serialAfter(uint32_t serial);
int16_t boardAreaType(const BoardRecord& board);
uint8_t boardTextFlags(const BoardRecord& board);
uint8_t boardAreaFlags(const BoardRecord& board);
uint8_t boardNormalColour(const BoardRecord& board);
uint8_t boardQuoteColour(const BoardRecord& board);
uint8_t boardKludgeColour(const BoardRecord& board);
uint8_t boardOriginColour(const BoardRecord& board);
int16_t boardAreaZone(const BoardRecord& board);
int16_t boardAreaNet(const BoardRecord& board);
int16_t boardAreaNode(const BoardRecord& board);

// SETUP's one area, "General Messages" (GENERAL), holding its FidoNet mail
// in the MSGS directory (cut to 40 characters), origin text and colours
// copied from the network record.
BoardRecord buildDefaultBoard(std::string_view msgsPath, const NetworkRecord& network);
// Creates "boards.dat" in the current directory with the default area,
// under I/O checking.
void writeDefaultBoards(std::string_view msgsPath, const NetworkRecord& network);

// The mail processor's open BOARDS.DAT. None of these stop the program.
struct BoardFile {
  DosFile file;
};

enum class BoardRead {
  Area,       // a whole record was read
  End,        // no byte left
  Truncated,  // fewer than 256 bytes left: a damaged tail, not an area
  Failed,     // the read itself failed
};

// Opens for reading and writing; returns the DOS error (0 on success).
DosResult openBoardFile(BoardFile& boards, std::string_view dosPath);
// Back to record 0.
DosResult rewindBoards(BoardFile& boards);
// cause, when given, gets the failure of a read that Failed (ok()
// otherwise).
BoardRead readNextBoard(BoardFile& boards, BoardRecord& board, DosResult* cause = nullptr);
// Writes the 256 bytes at recordIndex x 256 and leaves the position behind
// them; fails when the seek fails or fewer than 256 bytes were written
// (error 101, the disk full).
DosResult writeBoardBack(BoardFile& boards, uint32_t recordIndex, const BoardRecord& board);
// The record written in its place (leaving the file's position, and so a
// walk, where it was), and with commit on the disk.
DosResult storeBoardRecord(BoardFile& boards, uint32_t recordIndex, const BoardRecord& board,
                           bool commit);
void closeBoardFile(BoardFile& boards);
