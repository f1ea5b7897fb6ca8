/*
 * Runs reads, writes, seeks and time stamps on small files in a scratch drive and checks both the
 * results the calls return and, where bytes are written, the host file they leave. A DOS name
 * without a directory lands in the scratch folder BBS, so A.DAT is looked for on the host as
 * BBS/A.DAT. The disk-full tests set their limit in the host setup before they create the file,
 * and close it before they read it back. Position, read-ahead and Ctrl-Z state live in the
 * DosFile, so the order of calls within a test matters.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/dos_unlisted.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/test_hooks.h"
#include "testsupport/param_names.h"
#include "testsupport/scratch.h"
#include "testsupport/scratch_drive.h"

namespace {

// The services on an open file.
class DosFilesTest : public ScratchDriveTest {};

TEST_F(DosFilesTest, AFullDiskFailsTheWriteWithError101) {
  changeHost([](HostSetup& setup) { setup.testHooks.diskFullAfterBytes = 10; });
  DosFile file;
  ASSERT_EQ(0, dosCreate(file, "BIG.DAT").error);
  size_t written = 0;
  EXPECT_EQ(DOS_DISK_FULL, dosWrite(file, "0123456789ABCDEF", 16, written).error);
  // Of the 16 bytes only the first 10 fit; the failed write still reports them, and they stay in
  // the file.
  EXPECT_EQ(10u, written);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ("0123456789", readFileText(scratch.file("BBS/BIG.DAT")));
}

TEST_F(DosFilesTest, AFullDiskCanBeLimitedToOneFile) {
  changeHost([](HostSetup& setup) {
    setup.testHooks.diskFullAfterBytes = 4;
    setup.testHooks.diskFullPathPart = "FULL.DAT";
  });
  // Ten bytes pass although the room is 4, because this path does not contain the limited name.
  EXPECT_EQ(0, writeFile("OTHER.DAT", "0123456789"));
  DosFile file;
  ASSERT_EQ(0, dosCreate(file, "FULL.DAT").error);
  size_t written = 0;
  EXPECT_EQ(DOS_DISK_FULL, dosWrite(file, "0123456789", 10, written).error);
  EXPECT_EQ(4u, written);
  EXPECT_TRUE(dosClose(file).ok());
  // The limit reached on FULL.DAT must not spill over to other files afterwards.
  EXPECT_EQ(0, writeFile("OTHER.DAT", "still room"));
  EXPECT_EQ("still room", readFileText(scratch.file("BBS/OTHER.DAT")));
}

TEST_F(DosFilesTest, SpansAreWrittenInTurnAndCountTowardAFullDisk) {
  // A room of -1 sets no limit, so all nine bytes arrive. A room of 6 takes the four of the first
  // span and two of the second; a room of 3 ends inside the first.
  struct Case {
    int64_t room;
    int error;
    const char* file;
  } cases[] = {
      {-1, 0, "headbody!"},
      {6, DOS_DISK_FULL, "headbo"},  // the disk fills inside the second span
      {3, DOS_DISK_FULL, "hea"},
  };
  for (const Case& c : cases) {
    HostSetup setup = hostSetup();
    setup.testHooks.diskFullAfterBytes = c.room;
    configureHost(setup);
    // The bytes counted so far are cleared, so that a case starts with its whole room and not with
    // what the case before it left.
    resetDiskFullCounter();
    DosFile file;
    ASSERT_EQ(0, dosCreate(file, "SPANS.DAT").error);
    size_t written = 0;
    EXPECT_EQ(c.error, dosWriteAll(file, {{"head", 4}, {"body!", 5}}, written).error) << c.room;
    // The count runs over both spans together: "headbo" means 6, not the 2 written of the second
    // span.
    EXPECT_EQ(std::string(c.file).size(), written) << c.room;
    EXPECT_TRUE(dosClose(file).ok());
    EXPECT_EQ(c.file, readFileText(scratch.file("BBS/SPANS.DAT"))) << c.room;
  }
}

TEST_F(DosFilesTest, ReadingAndWritingAtAPositionLeaveTheFilePositionAlone) {
  ASSERT_EQ(0, writeFile("AT.DAT", "0123456789"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "AT.DAT", OpenAccess::ReadWrite).error);
  ASSERT_TRUE(dosSeek(file, 2).ok());
  size_t done = 0;
  // Offset 6 takes "ab" and "c" as one run, which turns 0123456789 into 012345abc9. The read from
  // offset 5 then asks for 8 bytes and gets the 5 that are left.
  ASSERT_TRUE(dosWriteAt(file, 6, {{"ab", 2}, {"c", 1}}, done).ok());
  char buffer[8] = {};
  ASSERT_TRUE(dosReadAt(file, 5, buffer, sizeof buffer, done).ok());
  EXPECT_EQ("5abc9", std::string(buffer, done));  // fewer at the end of the file
  int64_t position = 0;
  ASSERT_TRUE(dosTell(file, position).ok());
  EXPECT_EQ(2, position);
  // Besides the reported position, a plain read must really go on at byte 2, which neither
  // positioned call may have moved.
  ASSERT_TRUE(dosRead(file, buffer, 2, done).ok());
  EXPECT_EQ("23", std::string(buffer, done));
  EXPECT_TRUE(dosClose(file).ok());
  DosFile readOnly;
  ASSERT_EQ(0, dosOpen(readOnly, "AT.DAT", OpenAccess::ReadOnly).error);
  // The access chosen at the open decides: a positioned write on a read-only file is refused as
  // access denied.
  EXPECT_EQ(DOS_ACCESS_DENIED, dosWriteAt(readOnly, 0, {{"x", 1}}, done).error);
  EXPECT_TRUE(dosClose(readOnly).ok());
}

TEST_F(DosFilesTest, ReadingIntoBuffersFillsThemInTurnAndStopsAtTheEnd) {
  ASSERT_EQ(0, writeFile("SPANS.DAT", "HEADbody"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "SPANS.DAT", OpenAccess::ReadOnly).error);
  char head[4] = {}, body[8] = {};
  size_t done = 0;
  // The buffers hold 12 bytes and the file 8, so the first is filled and the second gets only 4;
  // the rest of body has no file data to compare.
  ASSERT_TRUE(dosReadAll(file, {{head, sizeof head}, {body, sizeof body}}, done).ok());
  EXPECT_EQ(8u, done);  // fewer at the end of the file
  EXPECT_EQ("HEAD", std::string(head, sizeof head));
  EXPECT_EQ("body", std::string(body, 4));
  // At the end of the file a read succeeds with a count of 0; callers must look at the count, not
  // the error.
  ASSERT_TRUE(dosReadAll(file, {{head, sizeof head}}, done).ok());
  EXPECT_EQ(0u, done);
  EXPECT_TRUE(dosClose(file).ok());
  DosFile writeOnly;
  ASSERT_EQ(0, dosOpen(writeOnly, "SPANS.DAT", OpenAccess::WriteOnly).error);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosReadAll(writeOnly, {{head, sizeof head}}, done).error);
  EXPECT_TRUE(dosClose(writeOnly).ok());
}

TEST_F(DosFilesTest, TheStateAtOpenStaysWhileALaterLookSeesTheFileGrow) {
  ASSERT_EQ(0, writeFile("GROW.DAT", "1234"));
  for (int open = 0; open < 2; ++open) {  // the way looked up, then the way known
    DosFile file;
    ASSERT_EQ(0, dosOpen(file, "GROW.DAT", OpenAccess::ReadOnly).error);
    int64_t sizeAtOpen = 0, modifiedAtOpen = 0;
    // This look has to come before the file grows. An open that looked the name up leaves
    // sizeAtOpen at -1, and then this first call is what fixes the state; an open by the known way
    // has already filled it.
    ASSERT_TRUE(dosFileStateAtOpen(file, sizeAtOpen, modifiedAtOpen).ok());
    // The file grows through a separate host handle, and fclose flushes the two bytes so that the
    // next look can see them.
    std::FILE* other = std::fopen(scratch.file("BBS/GROW.DAT").c_str(), "ab");
    ASSERT_NE(nullptr, other);
    std::fputs("56", other);
    std::fclose(other);
    int64_t sizeAgain = 0, modifiedAgain = 0;
    ASSERT_TRUE(dosFileStateAtOpen(file, sizeAgain, modifiedAgain).ok());
    int64_t sizeNow = 0, modifiedNow = 0;
    ASSERT_TRUE(dosFileState(file, sizeNow, modifiedNow).ok());
    // The first round opens at 4 bytes and leaves 6; the second opens at 6 and leaves 8.
    EXPECT_EQ(4 + 2 * open, sizeAtOpen);
    EXPECT_EQ(sizeAtOpen, sizeAgain);
    EXPECT_EQ(modifiedAtOpen, modifiedAgain);
    EXPECT_EQ(sizeAtOpen + 2, sizeNow);
    EXPECT_TRUE(dosClose(file).ok());
  }
}

TEST_F(DosFilesTest, FileTimesRoundTripInDosForm) {
  ASSERT_EQ(0, writeFile("A.DAT", "a"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "A.DAT", OpenAccess::ReadWrite).error);
  // DOS packs the date as years since 1980, month and day, and the time as hours, minutes and
  // two-second units: this is 5 February 1996, 13:45:30. An even second survives the round trip
  // unrounded.
  DosFileTime stamp{static_cast<uint16_t>((16 << 9) | (2 << 5) | 5),
                    static_cast<uint16_t>((13 << 11) | (45 << 5) | 15)};
  ASSERT_EQ(0, dosSetFileTime(file, stamp).error);
  DosFileTime back;
  ASSERT_EQ(0, dosGetFileTime(file, back).error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ(stamp.date, back.date);
  EXPECT_EQ(stamp.time, back.time);
}

TEST_F(DosFilesTest, TextModeLinesTurnCrLfIntoLfAndStopAtCtrlZ) {
  // The character after \x1A must not be a hex digit, or the compiler would take it into the
  // escape.
  ASSERT_EQ(0, writeFile("DOVRECAL.CFG", "ONE\r\nTWO\rX\nTHREE\x1ALOST"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "DOVRECAL.CFG", OpenAccess::ReadOnly).error);
  std::string line;
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("ONE\n", line);
  ASSERT_TRUE(dosReadTextLine(file, line, 3));
  EXPECT_EQ("TWO", line);  // cut into pieces of the read size
  // The CR before X has no LF after it, so it is kept; the piece starts where the three-character
  // read stopped.
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("\rX\n", line);
  // The Ctrl-Z ends the text without an LF: the characters before it still come back as a line,
  // and only the next call reports the end.
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("THREE", line);
  EXPECT_FALSE(dosReadTextLine(file, line, 127));
  EXPECT_TRUE(dosClose(file).ok());
}

TEST_F(DosFilesTest, BinaryAccessAfterTextLinesWorksWhereTheLinesEnded) {
  ASSERT_EQ(0, writeFile("MIXED.DAT", "HEAD\nbinary\x1Atail"));
  DosFile file;
  ASSERT_EQ(0, dosOpen(file, "MIXED.DAT", OpenAccess::ReadWrite).error);
  std::string line;
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  char bytes[6];
  size_t got = 0;
  // The line read may have buffered bytes beyond the LF; the binary read must still start at byte
  // 5, just after "HEAD" and its LF.
  ASSERT_EQ(0, dosRead(file, bytes, sizeof bytes, got).error);
  EXPECT_EQ("binary", std::string(bytes, got));
  EXPECT_FALSE(dosReadTextLine(file, line, 127));  // the Ctrl-Z
  // After a Ctrl-Z, a seek starts the text over.
  ASSERT_EQ(0, dosSeek(file, 0).error);
  ASSERT_TRUE(dosReadTextLine(file, line, 127));
  EXPECT_EQ("HEAD\n", line);
  size_t written = 0;
  // The write too must land at byte 5, not where read-ahead left the host's position: only the b
  // changes, and the Ctrl-Z and tail stay.
  ASSERT_EQ(0, dosWrite(file, "B", 1, written).error);
  EXPECT_TRUE(dosClose(file).ok());
  EXPECT_EQ("HEAD\nBinary\x1Atail", readFileText(scratch.file("BBS/MIXED.DAT")));
}

}  // namespace
