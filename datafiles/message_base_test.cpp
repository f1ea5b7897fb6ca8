/*
 * Exercises a message base kept as two files: a .BRD, where a 333-byte header is followed by its
 * text, and a .MIX of 26-byte index records that point at those headers. The first tests compare
 * packed dates, records and text lines in memory with literal bytes. The fixture tests then open a
 * base in a scratch directory, append or read through the library, and compare the raw files with
 * expected bytes. Appending needs an open base and a count taken from countIndexRecords, because
 * that count says which index slot is filled next.
 */
#include "datafiles/message_base.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/test_hooks.h"
#include "testsupport/data_file_test_support.h"

namespace {

// An index record of the BBS's own, by field.
Bytes indexBytes(uint32_t headerOffset, uint32_t serial, uint8_t status) {
  // Built from literal offsets and not through the library's own setters, so that a wrong offset
  // there shows up as a difference. The date at 14 to 19 and the other bytes without a value stay
  // zero.
  Bytes r(26, 0);
  place(r, 2, le32(headerOffset));
  place(r, 6, le32(serial));
  place(r, 21, {status});
  return r;
}

// Copies the record's fixed array into Bytes, so that a test can cut pieces out with substr and
// compare them whole.
Bytes baseFileOf(const MessageHeaderRecord& header) {
  return Bytes(header.bytes.data(), header.bytes.size());
}
Bytes baseFileOf(const IndexRecord& index) {
  return Bytes(index.bytes.data(), index.bytes.size());
}

TEST(PostedAt, FifthOfFebruary1996PacksAsTheKnownSixBytes) {
  IndexRecord index;
  putPostedAt(index.bytes.data(), INDEX_POSTED_AT, fixedClock());
  // The six date bytes are stored high byte first, unlike the offsets and serials in the same
  // record, which are low byte first.
  EXPECT_EQ(Bytes({0x01, 0x88, 0x45, 0x6D, 0xAF, 0x32}), baseFileOf(index).substr(14, 6));
  // From the low end the number holds 50 hundredths in 7 bits, 30 seconds in 6, 45 minutes in 6,
  // hour 13 in 5, day 5 in 5 and month 2 in 4. What remains on top is 196, the years since 1800.
  EXPECT_EQ(0x0188456DAF32u, packPostedAt(fixedClock()));
}

TEST(PostedAt, UnpacksBackWithItsWeekday) {
  DosDateTime when = unpackPostedAt(0x0188456DAF32u);
  EXPECT_EQ(1996, when.year);
  EXPECT_EQ(2, when.month);
  EXPECT_EQ(5, when.day);
  EXPECT_EQ(13, when.hour);
  EXPECT_EQ(45, when.minute);
  EXPECT_EQ(30, when.second);
  EXPECT_EQ(50, when.hundredths);
  // The packed number has no field for the weekday, so it has to be worked out from the date.
  EXPECT_EQ(1, when.weekday);  // Monday
}

TEST(PostedAt, EveryFieldKeepsItsBits) {
  // The cases reach the edges of the fields: 1800 leaves the year bits at zero, 23:59:59.99 is the
  // latest time of a day, and 29 February needs a leap year.
  DosDateTime cases[] = {
      {1800, 1, 1, 3, 0, 0, 0, 0},
      {2000, 12, 31, 0, 23, 59, 59, 99},
      {2024, 2, 29, 4, 7, 8, 9, 1},
      {1999, 6, 15, 2, 12, 30, 45, 0},
  };
  for (const DosDateTime& c : cases) {
    IndexRecord index;
    putPostedAt(index.bytes.data(), INDEX_POSTED_AT, c);
    DosDateTime back = unpackPostedAt(getPostedAt(index.bytes.data(), INDEX_POSTED_AT));
    EXPECT_EQ(c.year, back.year);
    EXPECT_EQ(c.month, back.month);
    EXPECT_EQ(c.day, back.day);
    EXPECT_EQ(c.hour, back.hour);
    EXPECT_EQ(c.minute, back.minute);
    EXPECT_EQ(c.second, back.second);
    EXPECT_EQ(c.hundredths, back.hundredths);
    // Compared with the weekday computed from the date and not with the one in the table, since
    // the table's value is not what gets stored.
    EXPECT_EQ(weekdayOf(c.year, c.month, c.day), back.weekday);
  }
}

TEST(TossedRecords, TheHeaderCarriesTheNamesInEveryFieldAndTheMarkerWords) {
  MessageHeaderRecord header =
      tossedMessageHeader("Joe Bloggs", "All", "Hello there", "05 Feb 96  13:45:30");
  // Sender and recipient each stand in three separate fields, and all three must be filled. The
  // text offset at 4 and text length at 8 are still zero here; they get their values when the
  // message is appended.
  Bytes e(333, 0);
  place(e, 0, {0xFF, 0xFF, 0xFF, 0xFF});
  place(e, 15, ps("Joe Bloggs"));
  place(e, 58, ps("Joe Bloggs"));
  place(e, 95, ps("Joe Bloggs"));
  place(e, 135, ps("All"));
  place(e, 178, ps("All"));
  place(e, 215, ps("All"));
  place(e, 252, ps("Hello there"));
  place(e, 313, ps("05 Feb 96  13:45:30"));
  EXPECT_EQ("", firstDifference(e, baseFileOf(header)));
}

TEST(TossedRecords, TheSubjectIsCutAt60) {
  MessageHeaderRecord header = tossedMessageHeader("a", "b", std::string(70, 's'), "");
  // Byte 252 is the length byte of the subject, so 60 of the 70 characters are kept.
  EXPECT_EQ(60, header.bytes[252]);
}

TEST(TossedRecords, TheIndexRecordIsLiveAndDoneWithItsDate) {
  IndexRecord index = tossedIndexRecord(0x01020304, fixedClock());
  // The header offset at 2 stays zero until the message is appended. Status 0x81 is MIX_DONE,
  // 0x80, together with bit 0x01.
  Bytes e(26, 0);
  place(e, 6, {0x04, 0x03, 0x02, 0x01});
  place(e, 14, {0x01, 0x88, 0x45, 0x6D, 0xAF, 0x32});
  place(e, 20, {1});  // Monday
  place(e, 21, {0x81});
  place(e, 22, {0xFF, 0xFF});
  EXPECT_EQ("", firstDifference(e, baseFileOf(index)));
}

TEST(LineRecords, APlainLineAndAColouredOne) {
  Bytes text;
  // A line in the base colour gets no colour codes. The quote in colour 3 is wrapped in the pairs
  // 3,3 and 3,1, the second returning to colour 1, so its length byte is 2 + 7 + 2 = 11.
  appendColouredLine(text, "Hi", 1, 1);
  appendColouredLine(text, "> quote", 3, 1);
  EXPECT_EQ(Bytes({0xFF, 2, 'H', 'i', 0xFF, 11, 3, 3, '>', ' ', 'q', 'u', 'o', 't', 'e', 3, 1}),
            text);
}

TEST(LineRecords, TheLongestLineHolds255Bytes) {
  Bytes text;
  appendLineRecord(text, std::string(300, 'x'));
  // The length is a single byte, so the text is cut at 255, and mark and length byte bring the
  // record to 257.
  EXPECT_EQ(257u, text.size());
  EXPECT_EQ(255, text[1]);
  Bytes coloured;
  appendColouredLine(coloured, std::string(300, 'x'), 9, 1);
  EXPECT_EQ(257u, coloured.size());
  // The closing colour pair must survive the cut, or the colour would run on into the following
  // lines. Of the 300 characters 251 remain, with two bytes of colour code on either side.
  EXPECT_EQ(Bytes({3, 1}), coloured.substr(255, 2));
}

TEST(LineRecords, AReaderStopsAtTheFirstRecordWithoutTheMark) {
  // Reading ends for good at the first bad record: the sound record 'c' after the missing mark is
  // not picked up again. A record that claims more bytes than are left is dropped and not
  // shortened, while one of length 0 is a real, empty line.
  struct Case {
    const char* name;
    Bytes text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", {}, {}},
      {"two lines", {0xFF, 1, 'a', 0xFF, 0}, {"a", ""}},
      {"stops at a missing mark", {0xFF, 1, 'a', 0x00, 1, 'b', 0xFF, 1, 'c'}, {"a"}},
      {"a record running past the end", {0xFF, 1, 'a', 0xFF, 5, 'b'}, {"a"}},
      {"a lone mark at the end", {0xFF, 1, 'a', 0xFF}, {"a"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.lines, readLineRecords(c.text.data(), c.text.size())) << c.name;
}

// Gives each test its own scratch directory and one base. The tests create MSGS themselves, so
// that one of them can leave it out.
class MessageBaseFiles : public InScratchDirectory {
 protected:
  // Runs also after tests that have closed the base already or never got it open, so
  // closeMessageBase must accept both.
  void TearDown() override { closeMessageBase(base); }
  // The library gets a path with a drive letter and a closing slash, while the checks reach the
  // same files by their host path.
  std::string msgsPath() { return "C:" + scratch.path() + "/MSGS/"; }
  void makeMsgs() { makeDirectories(scratch.file("MSGS")); }
  Bytes brd() { return fileBytes("MSGS/GENERAL.BRD"); }
  Bytes mix() { return fileBytes("MSGS/GENERAL.MIX"); }
  // The name is passed in lower case, yet the files are expected on disk as GENERAL.BRD and
  // GENERAL.MIX.
  bool open() { return openMessageBase(base, msgsPath(), "general").ok(); }
  // Stores a message of one text line. The text takes the length of the line plus 2, for mark and
  // length byte, which the expected file sizes below rely on.
  bool append(std::string_view line, uint32_t serial) {
    MessageHeaderRecord header = tossedMessageHeader("From", "To", "Subject", "date");
    IndexRecord index = tossedIndexRecord(serial, fixedClock());
    Bytes text;
    appendLineRecord(text, line);
    return appendMessage(base, count, header, text, index).appended();
  }

  MessageBase base;
  // Position of the index slot the next message takes, not a total of messages. A successful
  // append moves it on to the next free slot or the end; a failed one leaves it alone.
  uint32_t count = 0;
};

TEST_F(MessageBaseFiles, MissingFilesAreCreatedAndTheFirstMessageStartsAtZero) {
  makeMsgs();
  ASSERT_TRUE(open());
  EXPECT_TRUE(fileExists(scratch.file("MSGS/GENERAL.BRD")));
  EXPECT_TRUE(fileExists(scratch.file("MSGS/GENERAL.MIX")));
  count = countIndexRecords(base);
  EXPECT_EQ(0u, count);
  ASSERT_TRUE(append("Hi", 7));
  EXPECT_EQ(1u, count);
  closeMessageBase(base);

  Bytes b = brd();
  // 333 bytes of header, then the mark, the length and "Hi". The text offset in the header is a
  // position in the file, not a distance from the header.
  ASSERT_EQ(333u + 4, b.size());
  EXPECT_EQ(le32(333), b.substr(4, 4));  // textOffset
  EXPECT_EQ(le32(4), b.substr(8, 4));    // textLength
  EXPECT_EQ(Bytes({0xFF, 2, 'H', 'i'}), b.substr(333));
  Bytes m = mix();
  ASSERT_EQ(26u, m.size());
  // The first header lies at 0, so a zero offset has to count as a valid message.
  EXPECT_EQ(le32(0), m.substr(2, 4));
  EXPECT_EQ(le32(7), m.substr(6, 4));
}

TEST_F(MessageBaseFiles, AppendingGoesBehindTheBbsOwnMessages) {
  makeMsgs();
  // The old contents are no valid headers: the place for a new message follows from the size of
  // the file, not from what is in it.
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), Bytes(1000, 0x77));
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"),
                 indexBytes(0, 1, 0x81) + indexBytes(500, 2, 0x81));
  ASSERT_TRUE(open());
  count = countIndexRecords(base);
  ASSERT_EQ(2u, count);
  ASSERT_TRUE(append("New", 3));
  ASSERT_TRUE(append("Next", 4));
  closeMessageBase(base);

  Bytes b = brd();
  EXPECT_EQ(Bytes(1000, 0x77), b.substr(0, 1000));
  EXPECT_EQ(le32(1000 + 333), b.substr(1000 + 4, 4));
  // 5 is the text record of "New". The second header starts at 1338 and its text at 1671.
  size_t second = 1000 + 333 + 5;
  EXPECT_EQ(le32(static_cast<uint32_t>(second + 333)), b.substr(second + 4, 4));
  Bytes m = mix();
  ASSERT_EQ(4u * 26, m.size());
  EXPECT_EQ(indexBytes(500, 2, 0x81), m.substr(26, 26));
  EXPECT_EQ(le32(1000), m.substr(52 + 2, 4));
  EXPECT_EQ(le32(static_cast<uint32_t>(second)), m.substr(78 + 2, 4));
}

// The BBS may append to the base while messages are tossed into it: each
// message goes behind the end as it is when that message is written.
TEST_F(MessageBaseFiles, EachMessageGoesBehindWhatAnotherProgramAppendedMeanwhile) {
  makeMsgs();
  ASSERT_TRUE(open());
  ASSERT_TRUE(append("New", 3));
  {
    // A second handle appends while the base is still open, so an end position remembered from the
    // first append would overwrite these 50 bytes.
    std::ofstream bbs(scratch.file("MSGS/GENERAL.BRD"), std::ios::binary | std::ios::app);
    bbs << std::string(50, 'B');
  }
  ASSERT_TRUE(append("Next", 4));
  closeMessageBase(base);

  Bytes b = brd();
  // 333 + 5 + 50 puts the second header at 388. Its text "Next" takes 6 bytes.
  size_t second = 333 + 5 + 50;
  ASSERT_EQ(second + 333 + 6, b.size());
  EXPECT_EQ(Bytes(50, 'B'), b.substr(333 + 5, 50));
  EXPECT_EQ(le32(static_cast<uint32_t>(second + 333)), b.substr(second + 4, 4));
  EXPECT_EQ(le32(static_cast<uint32_t>(second)), mix().substr(26 + 2, 4));
}

TEST_F(MessageBaseFiles, ANewMessageTakesTheFirstFreeSlotAndLeavesTheOthers) {
  makeMsgs();
  // The offset 0xFFFFFFFF alone marks a slot as free; the leftover serial and status in it do not
  // matter.
  Bytes laterSlot = indexBytes(0xFFFFFFFF, 99, 0x42);
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"),
                 indexBytes(0xFFFFFFFF, 0, 0) + indexBytes(0xFFFFFFFF, 0, 0) + laterSlot);
  ASSERT_TRUE(open());
  count = countIndexRecords(base);
  ASSERT_EQ(0u, count);
  ASSERT_TRUE(append("Hi", 1));
  closeMessageBase(base);
  Bytes m = mix();
  ASSERT_EQ(3u * 26, m.size());
  EXPECT_EQ(le32(0), m.substr(2, 4));
  // Only slot 0 is filled. The two free slots behind it keep their bytes, and the index does not
  // grow.
  EXPECT_EQ(indexBytes(0xFFFFFFFF, 0, 0), m.substr(26, 26));
  EXPECT_EQ(laterSlot, m.substr(52, 26));
}

TEST_F(MessageBaseFiles, IndexRecordsWithHeaderOffsetZeroAreMessagesNotFreeSlots) {
  makeMsgs();
  // The second record is zero throughout and still counts. Counting stops at the free slot in
  // position 2, so the message behind it does not add to the result.
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), indexBytes(0, 1, 0x81) + indexBytes(0, 0, 0) +
                                                       indexBytes(0xFFFFFFFF, 0, 0) +
                                                       indexBytes(40, 3, 0x81));
  ASSERT_TRUE(open());
  EXPECT_EQ(2u, countIndexRecords(base));
}

TEST_F(MessageBaseFiles, ATrailingPartialIndexRecordDoesNotCount) {
  makeMsgs();
  // 36 bytes hold one whole record and 10 bytes that are left out of the count.
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), indexBytes(0, 1, 0x81) + Bytes(10, 0));
  ASSERT_TRUE(open());
  EXPECT_EQ(1u, countIndexRecords(base));
}

TEST_F(MessageBaseFiles, CountingRunsOverManyBlocksOfRecords) {
  makeMsgs();
  Bytes many;
  for (uint32_t k = 0; k < 3000; ++k) many += indexBytes(k * 10, k, 0x81);
  // The free slot lies 78000 bytes into the index, and the count must come out as its exact
  // position.
  many += indexBytes(0xFFFFFFFF, 0, 0);
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), many);
  ASSERT_TRUE(open());
  EXPECT_EQ(3000u, countIndexRecords(base));
}

TEST_F(MessageBaseFiles, AMessageThatCannotBeWrittenWholeIsTakenBack) {
  // The room of 335 bytes lets the header through and stops within the text. In the last case the
  // .BRD is already complete when the index fails after 10 of 26 bytes, so both files have to be
  // cut back.
  struct Case {
    const char* fullFile;
    int64_t room;  // bytes that still go into it
    AppendResult result;
  } cases[] = {
      {"GENERAL.BRD", 0, AppendResult::MessageNotWritten},
      {"GENERAL.BRD", 333 + 2, AppendResult::MessageNotWritten},  // the text fails
      {"GENERAL.MIX", 10, AppendResult::IndexNotWritten},
  };
  for (const Case& c : cases) {
    makeMsgs();
    const Bytes oldBrd(500, 0x11);
    const Bytes oldMix = indexBytes(0, 1, 0x81);
    writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), oldBrd);
    writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), oldMix);
    ASSERT_TRUE(open());
    count = countIndexRecords(base);
    HostSetup full;
    full.testHooks.diskFullAfterBytes = c.room;
    full.testHooks.diskFullPathPart = c.fullFile;
    configureHost(full);
    // Starts the byte count again, so that each case gets its full room whatever the one before
    // used up.
    resetDiskFullCounter();
    MessageHeaderRecord header = tossedMessageHeader("From", "To", "Subject", "date");
    IndexRecord index = tossedIndexRecord(2, fixedClock());
    Bytes text;
    appendLineRecord(text, "Hello");
    EXPECT_EQ(c.result, appendMessage(base, count, header, text, index).result) << c.fullFile;
    // Lifts the limit, so that it does not carry over into the next case.
    configureHost(HostSetup{});
    closeMessageBase(base);
    EXPECT_EQ(1u, count) << c.fullFile;
    EXPECT_EQ(oldBrd, brd()) << c.fullFile;
    EXPECT_EQ(oldMix, mix()) << c.fullFile;
  }
}

TEST_F(MessageBaseFiles, TheBrdGrowsToTheLastThirtyTwoBitPositionAndNoFurther) {
  makeMsgs();
  // Sparse: the .BRD ends where a message of one "Hi" record (333 + 4
  // bytes) reaches exactly 0xFFFFFFFF.
  constexpr off_t start = 0xFFFFFFFFLL - 333 - 4;
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), {});
  // Sets the length without writing data, which leaves a file of nearly 4 GB that takes up hardly
  // any disk space.
  ASSERT_EQ(0, truncate(scratch.file("MSGS/GENERAL.BRD").c_str(), start));
  ASSERT_TRUE(open());
  ASSERT_TRUE(append("Hi", 1));
  EXPECT_EQ(1u, count);
  // The file now ends at 0xFFFFFFFF, and another message would need positions that 32 bits cannot
  // hold. The refusal must leave the index at one record, as checked below.
  EXPECT_FALSE(append("Hi", 2));
  EXPECT_EQ(1u, count);
  closeMessageBase(base);

  struct stat info;
  ASSERT_EQ(0, stat(scratch.file("MSGS/GENERAL.BRD").c_str(), &info));
  EXPECT_EQ(0xFFFFFFFFLL, info.st_size);
  Bytes m = mix();
  ASSERT_EQ(26u, m.size());
  EXPECT_EQ(le32(static_cast<uint32_t>(start)), m.substr(2, 4));

  // With the 333 bytes of the header added, the first sum is exactly 0xFFFFFFFF and still fits;
  // the second is one more and does not.
  EXPECT_TRUE(fitsInBase(0, 0xFFFFFFFFull - 333));
  EXPECT_FALSE(fitsInBase(1, 0xFFFFFFFFull - 333));
}

TEST_F(MessageBaseFiles, ExportReadsTheMessageAndRewritesItsStatusInPlace) {
  makeMsgs();
  ASSERT_TRUE(open());
  ASSERT_TRUE(append("first", 1));
  ASSERT_TRUE(append("second", 2));

  IndexRecord index;
  // Follows the path of an export: index record, header offset, header, text offset and length,
  // text. Positions count from 0, so 1 is the second message.
  ASSERT_TRUE(readIndexRecord(base, 1, index));
  EXPECT_EQ(2u, indexSerial(index));
  MessageHeaderRecord header;
  ASSERT_TRUE(readMessageHeader(base, indexHeaderOffset(index), header));
  Bytes text = readMessageText(base, headerTextOffset(header), headerTextLength(header));
  EXPECT_EQ(std::vector<std::string>{"second"}, readLineRecords(text.data(), text.size()));

  // Replaces the whole status byte: 0x81 becomes 0x80, so bit 0x01 is cleared and not kept.
  setIndexStatus(index, MIX_DONE);
  ASSERT_TRUE(rewriteIndexRecord(base, 1, index).ok());
  IndexRecord next;
  EXPECT_FALSE(readNextIndexRecord(base, next));  // the position is behind record 1
  closeMessageBase(base);
  Bytes m = mix();
  ASSERT_EQ(52u, m.size());
  EXPECT_EQ(0x81, m[21]);
  EXPECT_EQ(0x80, m[26 + 21]);
}

TEST_F(MessageBaseFiles, ADamagedTextLengthReadsOnlyWhatTheFileHolds) {
  makeMsgs();
  ASSERT_TRUE(open());
  ASSERT_TRUE(append("abc", 1));
  // The length comes from the file and may be far too large. What counts is what lies behind
  // offset 333: mark, length and "abc", 5 bytes.
  EXPECT_EQ(5u, readMessageText(base, 333, 0xFFFFFFF0).size());
  EXPECT_TRUE(readMessageText(base, 100000, 10).empty());
  MessageHeaderRecord header;
  EXPECT_FALSE(readMessageHeader(base, 100000, header));
}

TEST_F(MessageBaseFiles, NoBaseWhenTheMsgsDirectoryIsMissing) {
  // Opening creates missing files but not a missing directory, and must leave neither file open.
  EXPECT_FALSE(open());
  EXPECT_FALSE(base.brd.isOpen());
  EXPECT_FALSE(base.mix.isOpen());
}

TEST_F(MessageBaseFiles, AReadOnlyBaseIsNotUsedAndNotEmptied) {
  makeMsgs();
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), Bytes(400, 0x11));
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), indexBytes(0, 1, 0x81));
  // Only the index is made read-only. The .BRD could still be opened by itself, so a failed open
  // must also leave that one closed and its contents untouched.
  chmod(scratch.file("MSGS/GENERAL.MIX").c_str(), 0444);
  EXPECT_FALSE(open());
  EXPECT_FALSE(base.brd.isOpen());
  EXPECT_EQ(Bytes(400, 0x11), brd());
  EXPECT_EQ(indexBytes(0, 1, 0x81), mix());
}

TEST_F(MessageBaseFiles, TossedMessagesFillTheFreeSlotsInOrderThenGoToTheEnd) {
  // U: a kept message, F: a free slot, p: a trailing partial record.
  struct Case {
    const char* layout;
    std::vector<uint32_t> slots;  // where each of four appended messages goes
  } cases[] = {
      {"", {0, 1, 2, 3}},      {"UU", {2, 3, 4, 5}},      {"FUFFU", {0, 2, 3, 5}},
      {"UFUUF", {1, 4, 5, 6}}, {"FFFFFFF", {0, 1, 2, 3}}, {"UFp", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    makeMsgs();
    Bytes old;
    for (const char* k = c.layout; *k; ++k) {
      if (*k == 'U') old += indexBytes(7, 100, 0x81);
      if (*k == 'F') old += indexBytes(0xFFFFFFFF, 200, 0x42);
      if (*k == 'p') old += Bytes(10, 0xEE);
    }
    // Emptied for every case, because the offsets checked below start from 0.
    writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), {});
    writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), old);
    ASSERT_TRUE(open());
    count = countIndexRecords(base);
    std::vector<uint32_t> slots;
    for (uint32_t serial = 1; serial <= 4; ++serial) {
      // Taken before the append, while count still names the slot this message will go into.
      slots.push_back(count);
      ASSERT_TRUE(append("x", serial)) << c.layout;
    }
    closeMessageBase(base);
    EXPECT_EQ(c.slots, slots) << c.layout;
    Bytes m = mix();
    for (size_t k = 0; k < 4; ++k) {
      size_t at = c.slots[k] * 26;
      ASSERT_LE(at + 26, m.size()) << c.layout;
      // Messages lie in the .BRD in the order they were appended, whichever slots they got. Each
      // takes 333 + 3 bytes, so the third starts at 672.
      EXPECT_EQ(le32(static_cast<uint32_t>(k * (333 + 3))), m.substr(at + 2, 4)) << c.layout;
      EXPECT_EQ(le32(static_cast<uint32_t>(k + 1)), m.substr(at + 6, 4)) << c.layout;
    }
    // Every record that took no message is as the BBS left it.
    for (size_t k = 0; k * 26 + 26 <= old.size(); ++k) {
      bool taken = std::find(c.slots.begin(), c.slots.end(), k) != c.slots.end();
      if (!taken) {
        EXPECT_EQ(old.substr(k * 26, 26), m.substr(k * 26, 26)) << c.layout << " " << k;
      }
    }
  }
}

TEST_F(MessageBaseFiles, AppendingAfterATakenBackMessageLooksAtTheFilesAgain) {
  makeMsgs();
  // One free slot: the first message fills it, and later ones must extend the index.
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), indexBytes(0xFFFFFFFF, 0, 0));
  ASSERT_TRUE(open());
  count = countIndexRecords(base);
  ASSERT_TRUE(append("one", 1));
  HostSetup full;
  full.testHooks.diskFullAfterBytes = 0;
  full.testHooks.diskFullPathPart = "GENERAL.BRD";
  configureHost(full);
  resetDiskFullCounter();
  // Fails at its first byte and must leave no trace, neither in the files nor in what the base
  // remembers about where to write next.
  EXPECT_FALSE(append("two", 2));
  configureHost(HostSetup{});
  ASSERT_TRUE(append("three", 3));
  closeMessageBase(base);
  Bytes b = brd();
  // Two headers, 5 bytes for "one" and 7 for "three"; nothing of "two" is left between them.
  ASSERT_EQ(2u * 333 + 5 + 7, b.size());
  EXPECT_EQ(le32(333 + 5 + 333), b.substr(333 + 5 + 4, 4));  // right behind the first
  Bytes m = mix();
  ASSERT_EQ(52u, m.size());
  EXPECT_EQ(le32(333 + 5), m.substr(26 + 2, 4));
  EXPECT_EQ(le32(3), m.substr(26 + 6, 4));
}

TEST_F(MessageBaseFiles, TheIndexWalkGivesEveryWholeRecordAcrossBlocks) {
  makeMsgs();
  // 4099 records, more than two runs of 2048, so that the walk has to refill and end on a short
  // remainder.
  const uint32_t records = 2048 * 2 + 3;
  Bytes many;
  for (uint32_t k = 0; k < records; ++k) many += indexBytes(k, k + 1, 0x01);
  many += Bytes(25, 0);  // a record cut short ends the walk
  writeFileBytes(scratch.file("MSGS/GENERAL.MIX"), many);
  ASSERT_TRUE(open());
  // Carries the walk's own place between calls. rewriteIndexRecord moves the file position, so the
  // walk cannot depend on that.
  IndexWalk walk;
  IndexRecord index;
  uint32_t position = 0, seen = 0;
  while (walkIndex(base, walk, index, position)) {
    ASSERT_EQ(seen, position);
    ASSERT_EQ(seen + 1, indexSerial(index));
    // Marking the record behind the walk, as SCAN does, does not disturb it.
    setIndexStatus(index, 0x81);
    ASSERT_TRUE(rewriteIndexRecord(base, position, index).ok());
    ++seen;
  }
  EXPECT_EQ(records, seen);
  closeMessageBase(base);
  Bytes m = mix();
  for (uint32_t k = 0; k < records; k += 1000) EXPECT_EQ(0x81, m[k * 26 + 21]) << k;
}

TEST_F(MessageBaseFiles, AMessageIsReadForExportWhereverItsTextLies) {
  // The read asks for at most 16383 bytes of text and 256 more behind it. A text of 20000
  // therefore gives 16639 bytes, and one of 500 of which the file holds 200 gives those 200.
  struct Case {
    const char* name;
    uint32_t textGap;      // bytes between header and text
    uint32_t textLength;   // as the header says
    uint32_t textWritten;  // as the file holds
    uint32_t expected;     // bytes of text read
  } cases[] = {
      {"a short text behind its header", 0, 100, 100 + 300, 100 + 256},
      {"a text longer than one read", 0, 12000, 12000 + 300, 12000 + 256},
      {"a text over the limit", 0, 20000, 20000, 16383 + 256},
      {"a text elsewhere", 5000, 100, 100 + 300, 100 + 256},
      {"a text cut by the end of the file", 0, 500, 200, 200},
      {"a text that begins behind the end", 70000, 10, 0, 0},
  };
  for (const Case& c : cases) {
    makeMsgs();
    Bytes header(333, 0);
    place(header, 4, le32(1000 + 333 + c.textGap));
    place(header, 8, le32(c.textLength));
    place(header, 252, {7, 'S', 'u', 'b', 'j', 'e', 'c', 't'});
    Bytes text;
    // Neighbouring bytes differ, so a read that starts a few bytes off does not match.
    for (uint32_t k = 0; k < c.textWritten; ++k) text.push_back(static_cast<uint8_t>(k * 7));
    Bytes file = Bytes(1000, 0x55) + header;
    // Without text the gap is left out too. The file then ends right behind the header, and the
    // text offset points far past its end.
    if (c.textWritten > 0) file += Bytes(c.textGap, 0x66) + text;
    writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), file);
    ASSERT_TRUE(open());
    MessageHeaderRecord read;
    Bytes readText;
    // Missing or shortened text is no failure: the call succeeds with what is there.
    ASSERT_TRUE(readMessageForExport(base, 1000, 16383, 256, read, readText).ok()) << c.name;
    closeMessageBase(base);
    EXPECT_EQ(header, baseFileOf(read)) << c.name;
    EXPECT_EQ(text.substr(0, c.expected), readText) << c.name;
  }
}

TEST_F(MessageBaseFiles, AHeaderCutShortReadsAsZeroBehindTheEndOfTheFile) {
  makeMsgs();
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), Bytes(1000, 0) + Bytes(20, 0x44));
  ASSERT_TRUE(open());
  MessageHeaderRecord header;
  Bytes text;
  ASSERT_TRUE(readMessageForExport(base, 1000, 16383, 256, header, text).ok());
  // The 20 bytes that exist are kept, and the other 313 must be zero and not left over from an
  // earlier read.
  EXPECT_EQ(Bytes(20, 0x44) + Bytes(313, 0), baseFileOf(header));
  // Offset 1020 is exactly the end of the file, where not one byte of a header exists.
  EXPECT_FALSE(readMessageForExport(base, 1020, 16383, 256, header, text).ok());
}

// Messages of 3 KB one behind the other, far more than one read takes,
// read for export in their order, then backwards, then one that another
// program stored or finished behind the end after a read had met it.
TEST_F(MessageBaseFiles, MessagesOneBehindTheOtherAreReadWholeInAnyOrder) {
  makeMsgs();
  // Each message is 3000 + k bytes long, and k also shifts its text pattern and marks its header,
  // so bytes taken from a neighbour do not pass for its own.
  auto message = [](uint32_t at, uint32_t k) {
    Bytes header(333, 0);
    place(header, 4, le32(at + 333));
    place(header, 8, le32(3000 + k));
    header[252] = static_cast<uint8_t>(k);
    Bytes text;
    for (uint32_t b = 0; b < 3000 + k + 256; ++b) text.push_back(static_cast<uint8_t>(b * 7 + k));
    return header + text.substr(0, 3000 + k);
  };
  Bytes file;
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k < 200; ++k) {
    offsets.push_back(static_cast<uint32_t>(file.size()));
    file += message(static_cast<uint32_t>(file.size()), k);
  }
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), file);
  ASSERT_TRUE(open());
  // The second argument is the file as it stands at that moment. substr stops at the end of the
  // data, just as the read must stop at the end of the file.
  auto expectRead = [&](uint32_t k, const Bytes& now) {
    MessageHeaderRecord header;
    Bytes text;
    ASSERT_TRUE(readMessageForExport(base, offsets[k], 16383, 256, header, text).ok()) << k;
    EXPECT_EQ(now.substr(offsets[k], 333), baseFileOf(header)) << k;
    // The text and up to 256 bytes behind it, as far as the file goes.
    EXPECT_EQ(now.substr(offsets[k] + 333, 3000 + k + 256), text) << k;
  };
  for (uint32_t k = 0; k < 200; ++k) expectRead(k, file);
  // Backwards, each message lies before the one just read, so data kept from the last read must
  // not be taken for the wrong place.
  for (uint32_t k = 200; k-- > 0;) expectRead(k, file);

  // Message 200 half written when the last message was read, whole later.
  offsets.push_back(static_cast<uint32_t>(file.size()));
  Bytes last = message(offsets[200], 200);
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), file + last.substr(0, 1000));
  // The 256 bytes behind message 199 reach into the unfinished message 200, so this read meets its
  // incomplete state.
  expectRead(199, file + last.substr(0, 1000));
  writeFileBytes(scratch.file("MSGS/GENERAL.BRD"), file + last);
  // Must return the finished message: bytes or a file end remembered from the read before would be
  // out of date.
  expectRead(200, file + last);
}

}  // namespace
