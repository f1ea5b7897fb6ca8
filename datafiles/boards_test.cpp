/*
 * Checks the board file code against records laid out byte by byte at literal offsets, so a
 * shifted field constant shows up as a mismatch. Some tests compare what was written or built with
 * an expected image; others put an image into the scratch directory and walk it record by record
 * through the fixture's BoardFile. A walk needs a successful open first, and the fixture closes
 * the file after each test.
 */
#include "datafiles/boards.h"

#include "testsupport/data_file_test_support.h"

namespace {

// The colours are stored back to back from NET_DEFAULT_NORMAL_COLOUR in the order given, so {1, 3,
// 9, 5} fills four neighbouring bytes and the list order must match the record's.
NetworkRecord networkWith(std::string_view origin, std::initializer_list<uint8_t> colours) {
  NetworkRecord network;
  putPString(network.bytes.data(), NET_ORIGIN_TEXT, origin);
  size_t at = NET_DEFAULT_NORMAL_COLOUR;
  for (uint8_t colour : colours) network.bytes[at++] = colour;
  return network;
}

// Starts from 256 zero bytes, so a comparison also demands 0 in each byte that is not placed here,
// including those behind a short text.
Bytes expectedDefaultBoard(std::string_view holding, std::string_view origin) {
  Bytes e(256, 0);
  place(e, 0, ps("General Messages"));
  place(e, 41, ps("GENERAL"));
  place(e, 54, ps(holding));
  place(e, 116, ps("vv"));
  place(e, 137, ps("%"));
  place(e, 158, le16(50));
  place(e, 182, {0x60, 0x0F});
  place(e, 184, le16(1));
  place(e, 188, le16(1));
  place(e, 190, ps(origin));
  place(e, 241, {1, 3, 9, 5});
  return e;
}

// Fills in just enough to tell records apart during a walk: the file name, the serial and the word
// at 188. The rest stays zero.
Bytes recordOf(std::string_view fileName, uint32_t serial) {
  Bytes r(256, 0);
  place(r, 41, ps(fileName));
  place(r, 50, le32(serial));
  place(r, 188, le16(1));
  return r;
}

class BoardsFile : public InScratchDirectory {
 protected:
  // Also runs after tests that closed the file themselves or never got it open, so closeBoardFile
  // has to accept both cases.
  void TearDown() override { closeBoardFile(boards); }
  BoardFile boards;
};

TEST_F(BoardsFile, TheDefaultFileIsOneGeneralArea) {
  writeDefaultBoards("C:\\BBS\\MSGS\\", networkWith("Talvenor BBS (000-000-0000)", {1, 3, 9, 5}));
  EXPECT_EQ("",
            firstDifference(expectedDefaultBoard("C:\\BBS\\MSGS\\", "Talvenor BBS (000-000-0000)"),
                            fileBytes("boards.dat")));
}

TEST_F(BoardsFile, OriginAndColoursComeFromTheNetworkRecordAndTheHoldingPathIsCutAt40) {
  // 3 + 45 + 1 = 49 characters, so the cut to 40 keeps "C:\" and 37 of the Ms and drops the
  // closing backslash.
  std::string longPath = "C:\\" + std::string(45, 'M') + "\\";
  BoardRecord board = buildDefaultBoard(longPath, networkWith("Elsewhere", {2, 4, 6, 8}));
  EXPECT_EQ(longPath.substr(0, 40), boardHoldingPath(board));
  EXPECT_EQ("Elsewhere", boardOriginText(board));
  EXPECT_EQ(2, boardNormalColour(board));
  EXPECT_EQ(4, boardQuoteColour(board));
  EXPECT_EQ(6, boardKludgeColour(board));
  EXPECT_EQ(8, boardOriginColour(board));
  EXPECT_EQ(AREA_ECHOMAIL, boardAreaType(board));
  EXPECT_EQ(TF_HIDE_KLUDGES | TF_HIDE_SEENBY, boardTextFlags(board));
  EXPECT_EQ(AF_MARKED_LINES | AF_TAGGED_LINES | AF_CENTRE | AF_ADD_ORIGIN, boardAreaFlags(board));
}

TEST_F(BoardsFile, FieldsReadFromTheirOffsets) {
  Bytes r(256, 0);
  place(r, 0, ps("Title"));
  place(r, 41, ps("ECHO1"));
  place(r, 50, le32(0xFFFFFFFF));
  place(r, 54, ps("C:\\HOLD\\"));
  // Two different patterns in neighbouring bytes, so that swapping the two flag fields would fail.
  place(r, 182, {0x92, 0x13});
  place(r, 188, le16(2));
  place(r, 190, ps("Origin"));
  place(r, 245, le16(2));
  // Stored as 0xFFFF, this must come back as -1, which proves a signed read; 300 below needs both
  // of its bytes (0x012C).
  place(r, 247, le16(static_cast<uint16_t>(-1)));
  place(r, 249, le16(300));
  BoardRecord board;
  std::copy(r.begin(), r.end(), board.bytes.begin());
  EXPECT_EQ("Title", boardTitle(board));
  EXPECT_EQ("ECHO1", boardFileName(board));
  EXPECT_EQ(0xFFFFFFFFu, boardNextSerial(board));
  EXPECT_EQ("C:\\HOLD\\", boardHoldingPath(board));
  EXPECT_EQ(0x92, boardTextFlags(board));
  EXPECT_EQ(0x13, boardAreaFlags(board));
  EXPECT_EQ(AREA_XMAIL, boardAreaType(board));
  EXPECT_EQ("Origin", boardOriginText(board));
  EXPECT_EQ(2, boardAreaZone(board));
  EXPECT_EQ(-1, boardAreaNet(board));
  EXPECT_EQ(300, boardAreaNode(board));
}

TEST_F(BoardsFile, AnEmptyFileHoldsNoAreas) {
  writeFileBytes(scratch.file("BOARDS.DAT"), {});
  ASSERT_EQ(0, openBoardFile(boards, "BOARDS.DAT").error);
  BoardRecord board;
  EXPECT_EQ(BoardRead::End, readNextBoard(boards, board));
}

TEST_F(BoardsFile, AMissingFileGivesItsDosError) {
  EXPECT_EQ(2, openBoardFile(boards, "BOARDS.DAT").error);
}

TEST_F(BoardsFile, AShortLastRecordEndsTheWalkAndIsLeftAsItIs) {
  // The filler is not zero, so a partial copy into the caller's record would be noticed.
  Bytes tail = Bytes(100, 0x5A);
  writeFileBytes(scratch.file("BOARDS.DAT"), recordOf("ONE", 1) + recordOf("TWO", 2) + tail);
  // Opened in lower case although it was created in upper case: the lookup has to ignore case, as
  // DOS does.
  ASSERT_EQ(0, openBoardFile(boards, "boards.dat").error);
  BoardRecord board;
  ASSERT_EQ(BoardRead::Area, readNextBoard(boards, board));
  EXPECT_EQ("ONE", boardFileName(board));
  ASSERT_EQ(BoardRead::Area, readNextBoard(boards, board));
  EXPECT_EQ("TWO", boardFileName(board));
  // The third read finds 100 of 256 bytes. It must report Truncated rather than End and leave the
  // caller's record as it was.
  BoardRecord untouched = board;
  EXPECT_EQ(BoardRead::Truncated, readNextBoard(boards, board));
  EXPECT_EQ(untouched.bytes, board.bytes);
  closeBoardFile(boards);
  EXPECT_EQ(512u + 100, fileBytes("BOARDS.DAT").size());
}

TEST_F(BoardsFile, ARecordWrittenBackChangesOnlyItsOwnBytes) {
  Bytes before = recordOf("SKIPPED", 5) + recordOf("GENERAL", 7) + recordOf("LAST", 9);
  before[256 + 200] = 0xEE;  // a byte only the BBS knows about
  writeFileBytes(scratch.file("BOARDS.DAT"), before);
  ASSERT_EQ(0, openBoardFile(boards, "BOARDS.DAT").error);
  BoardRecord board;
  ASSERT_EQ(BoardRead::Area, readNextBoard(boards, board));
  ASSERT_EQ(BoardRead::Area, readNextBoard(boards, board));
  setBoardNextSerial(board, 8);
  // After two reads the file stands at record 2. Writing record 1 must leave it there again, so
  // that the next read gives LAST and neither repeats nor skips an area.
  ASSERT_TRUE(writeBoardBack(boards, 1, board).ok());
  ASSERT_EQ(BoardRead::Area, readNextBoard(boards, board));
  EXPECT_EQ("LAST", boardFileName(board));
  EXPECT_EQ(BoardRead::End, readNextBoard(boards, board));
  ASSERT_TRUE(rewindBoards(boards).ok());
  ASSERT_EQ(BoardRead::Area, readNextBoard(boards, board));
  EXPECT_EQ("SKIPPED", boardFileName(board));
  closeBoardFile(boards);

  Bytes after = before;
  // The serial of record 1 lies at 256 + 50 = 306. Only these four bytes may differ, so the 0xEE
  // at 456 must survive the read and the write back.
  place(after, 256 + 50, le32(8));
  EXPECT_EQ("", firstDifference(after, fileBytes("BOARDS.DAT")));
}

}  // namespace
