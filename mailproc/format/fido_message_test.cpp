/*
 * Checks the FidoNet message functions against exact texts and bytes. The first tests call
 * functions that need no disk, many with a table of inputs and results. Those on MarkMessageTest
 * run writeMarkMessage on a scratch directory that stands for drive C:, with a fixed clock, so
 * that the date in a new 1.MSG is known beforehand. The last test sets up the host anew for each
 * case, to let the disk fill after a given number of bytes. TearDown restores a default host
 * setup, which would otherwise carry over into later tests.
 */
#include "mailproc/format/fido_message.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "testsupport/mail_fixtures.h"
#include "testsupport/scratch.h"

namespace {

// Gives a field as it is stored, the text followed by zeros. The text must be shorter than width,
// or resize leaves no ending zero.
Bytes textField(const std::string& text, size_t width) {
  Bytes field(text.begin(), text.end());
  field.resize(width, 0);
  return field;
}

TEST(FidoMessageTest, FileNameIsHoldingPathNumberAndExtension) {
  EXPECT_EQ("C:\\BBS\\ECHO\\12.MSG", fidoMessageName("C:\\BBS\\ECHO\\", 12));
  // The holding path is a plain prefix: nothing is added between.
  EXPECT_EQ("C:\\ECHO7.MSG", fidoMessageName("C:\\ECHO", 7));
}

// The last three cases stand at and past the limit: 32767 is kept, 32768 gives 0, and the eleven
// nines would overflow an int if the reading went on to the end.
TEST(FidoMessageTest, NumberFromNameReadsLeadingDigits) {
  struct {
    const char* name;
    int number;
  } cases[] = {{"12.MSG", 12},       {"007.MSG", 7},   {"1.msg", 1},
               {"ABC.MSG", 0},       {"12A.MSG", 12},  {".MSG", 0},
               {"32767.MSG", 32767}, {"32768.MSG", 0}, {"99999999999.MSG", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.number, messageNumberFromName(c.name)) << c.name;
}

TEST(FidoMessageTest, DateTextHasTwoDigitFieldsAndTwoBlanks) {
  EXPECT_EQ("05 Feb 96  13:45:30", formatFidoDate(dosDateTime(1996, 2, 5, 13, 45, 30)));
  EXPECT_EQ("31 Dec 99  23:59:59", formatFidoDate(dosDateTime(1999, 12, 31, 23, 59, 59)));
  // The twenty-first century keeps a two-digit year.
  EXPECT_EQ("01 Jan 00  00:00:00", formatFidoDate(dosDateTime(2000, 1, 1, 0, 0, 0)));
  EXPECT_EQ("09 Jul 24  08:05:03", formatFidoDate(dosDateTime(2024, 7, 9, 8, 5, 3)));
  // 19 characters leave one byte of the 20-byte date field for its zero.
  EXPECT_EQ(19u, formatFidoDate(dosDateTime(2024, 7, 9, 8, 5, 3)).size());
}

TEST(FidoMessageTest, CapitaliseNameWordByWord) {
  // "mcDONALD-SMITH" shows that capitals inside a word are not kept and that a hyphen begins a new
  // word.
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"JOHN O'BRIEN", "John O'Brien"},
               {"4YOU", "4You"},
               {"john smith", "John Smith"},
               {"mcDONALD-SMITH", "Mcdonald-Smith"},
               {"SYSOP@1:2/3", "Sysop@1:2/3"},
               {"\x82TIENNE", "\x82Tienne"},  // 128 and above are not letters
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(c.out, capitaliseName(c.in)) << c.in;
}

TEST(FidoMessageTest, FilterReplacesHighAndControlBytesButByteTwo) {
  // The literal is in pieces because a hex escape takes in every hex digit that follows: "\x1fb"
  // would be read as one escape.
  EXPECT_EQ("a*\x02*b*c", filterText(true,
                                     "a\x01\x02\x1f"
                                     "b\x7f"
                                     "c"));
  EXPECT_EQ("**", filterText(true, "\xff\x80"));
  // With the filter off, control bytes and high bytes pass unchanged.
  EXPECT_EQ("a\x01\xff", filterText(false, "a\x01\xff"));
}

TEST(FidoMessageTest, MarkerLinesAreRecognisedAtTheStart) {
  EXPECT_TRUE(isControlLine("\x01MSGID: 1:2/3 1234abcd"));
  // Byte 1 counts only as the very first byte of the line.
  EXPECT_FALSE(isControlLine(" \x01MSGID"));
  EXPECT_FALSE(isControlLine(""));
  EXPECT_TRUE(isSeenBy("SEEN-BY: 1/2"));
  // The blank after the colon belongs to the prefix.
  EXPECT_FALSE(isSeenBy("SEEN-BY:1/2"));
  EXPECT_FALSE(isSeenBy("seen-by: 1/2"));
  EXPECT_TRUE(isTearLine("---"));
  EXPECT_TRUE(isTearLine("--- Dovrecal v2.01"));
  // After three dashes only the end of the line or a blank is taken.
  EXPECT_FALSE(isTearLine("----"));
  EXPECT_FALSE(isTearLine("---x"));
  EXPECT_TRUE(isOriginLine(" * Origin: Talvenor BBS (1:2/3.0)"));
  EXPECT_TRUE(isOriginLine(" # Origin: Elsewhere (1:2/4)"));
  EXPECT_FALSE(isOriginLine("* Origin: no leading blank"));
  EXPECT_TRUE(isStarOriginLine(" * Origin: x"));
  EXPECT_FALSE(isStarOriginLine(" # Origin: x"));
}

TEST(FidoMessageTest, TextFieldsAreZeroTerminatedWithinTheirWidth) {
  uint8_t header[FIDO_HEADER_SIZE];
  // Filled with a byte other than zero, so that a field byte left unwritten, or a write outside
  // the field, shows up.
  std::fill(std::begin(header), std::end(header), 0xAA);
  putFidoText(header, FIDO_FROM_USER_NAME, std::string(50, 'N'));
  // Of the 50 characters 35 are kept, and the 36th byte is the zero.
  EXPECT_EQ(textField(std::string(35, 'N'), 36),
            Bytes(header + FIDO_FROM_USER_NAME.offset, header + FIDO_FROM_USER_NAME.offset + 36));
  // The first byte of the next field is untouched.
  EXPECT_EQ(0xAA, header[FIDO_TO_USER_NAME.offset]);
  EXPECT_EQ(std::string(35, 'N'), getFidoText(header, {0, 36}, 35));
  // Here maxChars ends the text before the zero byte does.
  EXPECT_EQ(std::string(10, 'N'), getFidoText(header, {0, 36}, 10));
  // A field without any zero byte ends at its width.
  std::fill(std::begin(header), std::end(header), 'x');
  // The width of 20 holds against the larger maxChars of 100, so the bytes of the next field are
  // not taken in.
  EXPECT_EQ(std::string(20, 'x'), getFidoText(header, FIDO_DATE_TIME, 100));
}

TEST(FidoMessageTest, NewMarkMessageBytes) {
  Bytes expected;
  // The layout is written out by hand, without the offset constants, so that a wrong constant
  // cannot hide: 36 + 36 + 72 + 20 + 13 * 2 = 190 bytes.
  expected += textField("Dovrecal v2.01", 36);                        // fromUserName
  expected += textField("Dovrecal v2.01", 36);                        // toUserName
  expected += textField("EchoMail High Water Mark Stored Here", 72);  // subject
  expected += textField("05 Feb 96  13:45:30", 20);                   // dateTime
  expected += Bytes{0,    0,                                          // timesRead
                    0,    0,                                          // destNode
                    0,    0,                                          // origNode
                    0,    0,                                          // cost
                    0,    0,                                          // origNet
                    0,    0,                                          // destNet
                    0,    0,                                          // destZone
                    0,    0,                                          // origZone
                    0,    0,                                          // destPoint
                    0,    0,                                          // origPoint
                    0x2A, 0x01,                                       // replyTo 298
                    9,    0,                                          // attribute: private and sent
                    0,    0};                                         // nextReply
  std::string body =
      "NOECHO\r\n\r\nIgnore this message!\r\rIt is only used by EchoMail processors.\r\r";
  expected += Bytes(body.begin(), body.end());
  expected.push_back(0);
  // 298 is 1 * 256 + 42, stored low byte first as 0x2A, 0x01 in replyTo.
  EXPECT_EQ(expected, markMessageFile(298, dosDateTime(1996, 2, 5, 13, 45, 30)));
}

// A holding directory on drive C: and the clock at 5 February 1996, 13:45:30.
class MarkMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirectories(scratch.file("ECHO"));
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    setup.fixedClock = dosDateTime(1996, 2, 5, 13, 45, 30);
    configureHost(setup);
  }
  void TearDown() override { configureHost(HostSetup{}); }

  ScratchDir scratch;
};

TEST_F(MarkMessageTest, CreatesTheHighWaterMessageWhenMissing) {
  EXPECT_TRUE(writeMarkMessage("C:\\ECHO\\", 1).ok());
  // markMessageFile can serve as the expected value here, since NewMarkMessageBytes checks its
  // bytes on their own.
  EXPECT_EQ(markMessageFile(1, dosDateTime(1996, 2, 5, 13, 45, 30)),
            readFileBytes(scratch.file("ECHO/1.MSG")));
}

TEST_F(MarkMessageTest, AnExistingOneKeepsEverythingButReplyTo) {
  // Every header byte is 0x41, so a change to a field other than replyTo would be seen.
  Bytes own(190, 0x41);
  own += bytesOf("My own body\r");
  own.push_back(0);
  // The name is in lower case on purpose: the DOS name 1.MSG must find this file and not make a
  // second one.
  writeFileBytes(scratch.file("ECHO/1.msg"), own);
  // -2 is 0xFFFE in 16 bits, so the bytes at 184 and 185 become 0xFE and 0xFF.
  EXPECT_TRUE(writeMarkMessage("C:\\ECHO\\", -2).ok());
  Bytes expected = own;
  expected[184] = 0xFE;
  expected[185] = 0xFF;
  EXPECT_EQ(expected, readFileBytes(scratch.file("ECHO/1.msg")));
  EXPECT_FALSE(fileExists(scratch.file("ECHO/1.MSG")));  // the case-blind match is updated
}

TEST_F(MarkMessageTest, AShortOneGetsAWholeHeader) {
  writeFileBytes(scratch.file("ECHO/1.MSG"), bytesOf("abc"));
  EXPECT_TRUE(writeMarkMessage("C:\\ECHO\\", 7).ok());
  Bytes expected = bytesOf("abc");
  // The three bytes stay, zeros fill the header up to 190, and no body is added to an existing
  // file.
  expected.resize(190, 0);
  expected[184] = 7;
  EXPECT_EQ(expected, readFileBytes(scratch.file("ECHO/1.MSG")));
}

TEST_F(MarkMessageTest, AReadOnlyOneOrAMissingDirectoryIsLeftAlone) {
  writeFileBytes(scratch.file("ECHO/1.MSG"), bytesOf("read only"));
  // Without write permission the open for reading and writing fails, though the file is there, so
  // it must not be created anew.
  chmod(scratch.file("ECHO/1.MSG").c_str(), 0444);
  EXPECT_TRUE(writeMarkMessage("C:\\ECHO\\", 7).ok());
  EXPECT_EQ(bytesOf("read only"), readFileBytes(scratch.file("ECHO/1.MSG")));
  // In a missing directory the create fails as well, and that too counts as success.
  EXPECT_TRUE(writeMarkMessage("C:\\NOWHERE\\", 7).ok());
  EXPECT_FALSE(fileExists(scratch.file("NOWHERE")));
}

// A disk that fills while 1.MSG is written: the failure is returned, a
// 1.MSG made by this call is removed rather than left as part of a
// header, and an existing one keeps its old bytes.
TEST_F(MarkMessageTest, AFullDiskIsAFailureAndLeavesNoPartOfAHeader) {
  Bytes own = bytesOf("an old header");
  own.resize(190, 0x20);
  struct Case {
    bool existing;
    int64_t room;
  };
  // A new file fails at its first byte, in the middle of the header, and between header and body;
  // the existing one fails when its header is written back.
  for (Case c : {Case{false, 0}, Case{false, 100}, Case{false, 190}, Case{true, 0}}) {
    std::string path = scratch.file("ECHO/1.MSG");
    ::unlink(path.c_str());
    // Written before the full disk is set up, so the old file is whole when the call begins.
    if (c.existing) writeFileBytes(path, own);
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    setup.fixedClock = dosDateTime(1996, 2, 5, 13, 45, 30);
    setup.testHooks.diskFullAfterBytes = c.room;
    setup.testHooks.diskFullPathPart = "1.MSG";
    configureHost(setup);
    DosResult result = writeMarkMessage("C:\\ECHO\\", 7);
    std::string context = (c.existing ? "existing, room " : "new, room ") + std::to_string(c.room);
    EXPECT_EQ(DOS_DISK_FULL, result.error) << context;
    // The result names the file by its host path, not by the DOS path passed in.
    EXPECT_EQ(path, result.hostPath) << context;
    if (c.existing) {
      EXPECT_EQ(own, readFileBytes(path)) << context;
    } else {
      EXPECT_FALSE(fileExists(path)) << context;
    }
  }
}

}  // namespace
