// TOSS end to end: *.MSG files and data files built byte by byte, the
// built dovrecal run in the BBS home, and the bytes it leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <string>
#include <vector>

#include "mailproc/mail_processor.h"
#include "mailproc/toss_fixture.h"
#include "platform/host.h"
#include "platform/program.h"
#include "testsupport/dovrecal_home.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(TossTest, WritesHeaderLineRecordsAndIndexRecord) {
  AreaFixture area = echoArea("GENERAL");
  area.nextSerial = 7;
  site.writeBoards({area});
  writeNumbered("GENERAL", 1, 1);  // the high-water message: never tossed
  FidoFixture message;
  message.from = "JOHN O'BRIEN@1:2/3";
  message.to = "ALL";
  message.subject = "Test subject";
  message.dateTime = "04 Feb 96  22:10:00";
  message.body =
      "\x01MSGID: 1:2/3 12345678\rHello world\r\n > quoted\rSEEN-BY: 1/2\r--- Tosser\r"
      " * Origin: Far away (1:2/3)\r";
  site.writeMessage("GENERAL", 2, message);

  BinaryResult result = site.run({"TOSS"});
  ASSERT_EQ(0, result.exitCode) << result.out << result.err;

  // Control and SEEN-BY lines hidden (textFlags 0x60); quote, tear and
  // origin lines in their colours 3, 9 and 5, bracketed back to colour 1.
  Bytes text = lineRecordBytes("Hello world") + colouredLineRecordBytes(3, " > quoted") +
               colouredLineRecordBytes(9, "--- Tosser") +
               colouredLineRecordBytes(5, " * Origin: Far away (1:2/3)");
  ASSERT_EQ(77u, text.size());
  BaseMessageFixture header;
  header.fromName1 = header.fromName2 = header.fromName3 = "John O'Brien*1:2/3";
  header.toName1 = "All";
  header.subject = "Test subject";
  header.receivedDateText = "04 Feb 96  22:10:00";
  header.textOffset = 333;
  header.textLength = 77;
  EXPECT_EQ(baseHeaderBytes(header) + text, site.base("GENERAL", "BRD"));

  Bytes index = site.base("GENERAL", "MIX");
  EXPECT_EQ(indexRecordBytes(0, 7, CLOCK, 0x81), index);
  // postedAt of 5 Feb 1996 13:45:30.50, weekday Monday.
  EXPECT_EQ((Bytes{0x01, 0x88, 0x45, 0x6D, 0xAF, 0x32, 0x01, 0x81}), index.substr(14, 8));

  AreaFixture after = area;
  after.nextSerial = 8;
  EXPECT_EQ(boardRecordBytes(after), site.boards());
  EXPECT_EQ(2, site.mark("GENERAL"));
  EXPECT_THAT(result.out, HasSubstr("Area: GENERAL   Type: EchoMail   Inbound: 1 of 1 messages"));
  EXPECT_THAT(result.out, HasSubstr("Inbound totals: 1 of 1 messages tossed"));
  EXPECT_THAT(site.log(), HasSubstr("\r\n13:45:30  Inbound - GENERAL: 1 of 1 messages\r\n"));
  EXPECT_THAT(site.log(), HasSubstr("\r\n13:45:30  Inbound - Totals: 1 of 1 messages tossed\r\n"));
}

TEST_F(TossTest, EchoMailPassesOverTheHighWaterMessageAndXMailDoesNot) {
  site.writeBoards({echoArea("ECHO"), xmailArea("GROUP")});
  writeNumbered("ECHO", 1, 5);
  writeNumbered("GROUP", 1, 5);

  BinaryResult first = site.run({"TOSS"});
  EXPECT_THAT(first.out, HasSubstr("Area: ECHO      Type: EchoMail   Inbound: 4 of 4 messages"));
  EXPECT_THAT(first.out, HasSubstr("Area: GROUP     Type: XMail      Inbound: 5 of 5 messages"));
  EXPECT_THAT(first.out, HasSubstr("Inbound totals: 9 of 9 messages tossed"));
  EXPECT_EQ(5, site.mark("ECHO"));
  EXPECT_EQ(5, site.mark("GROUP"));
  EXPECT_EQ(4u * 26u, site.base("ECHO", "MIX").size());
  EXPECT_EQ(5u * 26u, site.base("GROUP", "MIX").size());
  // Serials 0 to 3 in ECHO, counted on in its record.
  Bytes mix = site.base("ECHO", "MIX");
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(k, mix[k * 26 + 6]);
  EXPECT_EQ(4, boardRecord(0)[50]);
  EXPECT_EQ(5, boardRecord(1)[50]);

  BinaryResult second = site.run({"TOSS"});
  EXPECT_THAT(second.out, HasSubstr("Area: ECHO      Type: EchoMail   Inbound: 0 of 4 messages"));
  EXPECT_THAT(second.out, HasSubstr("Inbound totals: 0 of 9 messages tossed"));
  EXPECT_EQ(5, site.mark("ECHO"));
  EXPECT_EQ(4u * 26u, site.base("ECHO", "MIX").size());
}

TEST_F(TossTest, OnlyMessagesAboveTheMarkAreTossedAndTheMarkFollowsTheHighest) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 3, 6);
  writeFileBytes(site.holdingFile("GROUP", "HI-WATER.MRK"), Bytes{4, 0});
  BinaryResult result = site.run({"TOSS"});
  EXPECT_THAT(result.out, HasSubstr("Inbound: 2 of 4 messages"));
  EXPECT_EQ(6, site.mark("GROUP"));

  // A mark above every file present comes down to the highest one.
  writeFileBytes(site.holdingFile("GROUP", "HI-WATER.MRK"), Bytes{40, 0});
  site.run({"TOSS"});
  EXPECT_EQ(6, site.mark("GROUP"));
}

TEST_F(TossTest, AMarkFileOfOneByteCountsAsMissing) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 1, 3);
  writeFileBytes(site.holdingFile("GROUP", "HI-WATER.MRK"), Bytes{2});
  BinaryResult result = site.run({"TOSS"});
  EXPECT_THAT(result.out, HasSubstr("Inbound: 3 of 3 messages"));
  EXPECT_EQ(3, site.mark("GROUP"));
}

// The mark is the file a DOS lookup of HI-WATER.MRK finds, in whatever
// case the host spells it: the one spelled so, else the first in byte
// order that matches without regard to case. It is read and written
// there, and no second mark file is made.
TEST_F(TossTest, TheMarkIsReadAndStoredInTheFileALookupOfItsNameFinds) {
  struct Spelling {
    const char* name;
    int16_t mark;
  };
  struct Case {
    std::vector<Spelling> files;
    const char* found;  // the file that holds the mark
    const char* inbound;
  };
  const Case cases[] = {
      {{{"hi-water.mrk", 3}}, "hi-water.mrk", "Inbound: 2 of 5 messages"},
      {{{"hi-water.mrk", 3}, {"Hi-Water.mrk", 2}}, "Hi-Water.mrk", "Inbound: 3 of 5 messages"},
      {{{"Hi-Water.mrk", 2}, {"HI-WATER.MRK", 4}}, "HI-WATER.MRK", "Inbound: 1 of 5 messages"},
  };
  for (const Case& c : cases) {
    DovrecalHome home;
    home.writeBoards({[&] {
      AreaFixture area;
      area.fileName = "GROUP";
      area.holdingPath = home.holding("GROUP");
      area.areaType = 2;
      return area;
    }()});
    for (int n = 1; n <= 5; ++n) {
      FidoFixture message;
      message.body = "Message " + std::to_string(n) + "\r";
      home.writeMessage("GROUP", n, message);
    }
    for (const Spelling& file : c.files)
      writeFileBytes(home.holdingFile("GROUP", file.name),
                     Bytes{static_cast<uint8_t>(file.mark), 0});
    BinaryResult result = home.run({"TOSS"});
    EXPECT_THAT(result.out, HasSubstr(c.inbound)) << c.found;
    EXPECT_EQ((Bytes{5, 0}), readFileBytes(home.holdingFile("GROUP", c.found))) << c.found;
    for (const Spelling& file : c.files) {
      if (std::string(file.name) == c.found) continue;
      EXPECT_EQ((Bytes{static_cast<uint8_t>(file.mark), 0}),
                readFileBytes(home.holdingFile("GROUP", file.name)))
          << c.found << ": " << file.name;
    }
    size_t marks = 0;
    for (const char* name : {"hi-water.mrk", "Hi-Water.mrk", "HI-WATER.MRK"})
      marks += fileExists(home.holdingFile("GROUP", name));
    EXPECT_EQ(c.files.size(), marks) << c.found;
  }
}

// A message whose text is only its zero byte is stored as one empty line;
// missing numbers are passed. (A file without that zero byte is not whole:
// unfinished_message_test.cpp.)
TEST_F(TossTest, AnEmptyTextIsStoredAsOneEmptyLineAndMissingNumbersArePassed) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 4, 4);  // 1 to 3 are missing
  FidoFixture headerOnly;
  headerOnly.body = "";  // only the zero byte: one empty line
  site.writeMessage("GROUP", 5, headerOnly);

  BinaryResult result = site.run({"TOSS"});
  EXPECT_THAT(result.out, HasSubstr("Inbound: 2 of 2 messages"));
  EXPECT_EQ(5, site.mark("GROUP"));
  Bytes brd = site.base("GROUP", "BRD");
  ASSERT_EQ(333u + 11u + 333u + 2u, brd.size());
  EXPECT_EQ(lineRecordBytes("Message 4"), brd.substr(333, 11));
  EXPECT_EQ(lineRecordBytes(""), brd.substr(333 + 11 + 333));
}

// A *.MSG is read in one read and looked at once after it, where its time
// shows it was left before the run (the mailer done with it long ago), and
// read again between two looks where it was written just before: both ways
// store the same bytes.
void ageFile(const std::string& hostPath) {
  timeval times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(0, utimes(hostPath.c_str(), times));
}

TEST_F(TossTest, AMessageLeftLongBeforeTheRunIsStoredAsOneWrittenJustBefore) {
  site.writeBoards({xmailArea("FRESH"), xmailArea("OLD")});
  const std::string bodies[] = {"Short\r", "", std::string(20000, 'w') + "\r",
                                "\x01MSGID: 1:2/3 1\rText\r--- Tosser\r * Origin: Here (1:2/3)\r"};
  for (const char* area : {"FRESH", "OLD"}) {
    int n = 1;
    for (const std::string& body : bodies) {
      FidoFixture message;
      message.body = body;
      site.writeMessage(area, n++, message);
    }
  }
  for (int n = 1; n <= 4; ++n) ageFile(site.holdingFile("OLD", std::to_string(n) + ".MSG"));
  BinaryResult result = site.run({"TOSS"});
  ASSERT_EQ(0, result.exitCode) << result.out << result.err;
  size_t first = result.out.find("Inbound: 4 of 4 messages");
  ASSERT_NE(std::string::npos, first);
  EXPECT_NE(std::string::npos, result.out.find("Inbound: 4 of 4 messages", first + 1));
  ASSERT_EQ(4u * 26, site.base("FRESH", "MIX").size());
  EXPECT_EQ(site.base("FRESH", "BRD"), site.base("OLD", "BRD"));
  EXPECT_EQ(site.base("FRESH", "MIX"), site.base("OLD", "MIX"));
  EXPECT_EQ(4, site.mark("FRESH"));
  EXPECT_EQ(4, site.mark("OLD"));
}

TEST_F(TossTest, AtMost16383BodyBytesAreRead) {
  site.writeBoards({xmailArea("GROUP")});
  // Units of 96 bytes: a hidden SEEN-BY line and a short line. 16,383 bytes
  // hold 170 whole units; unit 171 is cut inside its SEEN-BY line.
  std::string body;
  for (int unit = 1; body.size() < 70000; ++unit) {
    char shortLine[16];
    std::snprintf(shortLine, sizeof shortLine, "L%04d\r", unit);
    body += "SEEN-BY: " + std::string(80, 'x') + "\r" + shortLine;
  }
  FidoFixture message;
  message.body = body;
  site.writeMessage("GROUP", 1, message);
  site.run({"TOSS"});
  Bytes brd = site.base("GROUP", "BRD");
  ASSERT_EQ(333u + 170u * 7u, brd.size());
  EXPECT_EQ(lineRecordBytes("L0001"), brd.substr(333, 7));
  EXPECT_EQ(lineRecordBytes("L0170"), brd.substr(brd.size() - 7));
  EXPECT_EQ(170u * 7u, brd[8] | (brd[9] << 8));  // textLength
}

TEST_F(TossTest, ConvertedTextEndsAtTheLastWholeLineThatFitsItsBuffer) {
  site.writeBoards({xmailArea("GROUP")});
  // 16,383 bytes of lines of 77 characters: each becomes a record of 79
  // bytes, and only 207 of them (16,353 bytes) fit into 16,384.
  std::string body;
  while (body.size() < 16383) body += std::string(77, 'a') + "\r";
  FidoFixture big;
  big.body = body;
  site.writeMessage("GROUP", 1, big);
  writeNumbered("GROUP", 2, 2);
  BinaryResult result = site.run({"TOSS"});
  EXPECT_THAT(result.out, HasSubstr("Inbound: 2 of 2 messages"));
  Bytes brd = site.base("GROUP", "BRD");
  uint32_t textLength = brd[8] | (brd[9] << 8);
  EXPECT_EQ(207u * 79u, textLength);
  for (size_t at = 333; at < 333 + textLength; at += 79) {
    ASSERT_EQ(lineRecordBytes(std::string(77, 'a')), brd.substr(at, 79));
  }
  // The next message follows right behind it, found through its index.
  Bytes mix = site.base("GROUP", "MIX");
  uint32_t second = mix[26 + 2] | (mix[26 + 3] << 8);
  EXPECT_EQ(333u + textLength, second);
  EXPECT_EQ(lineRecordBytes("Message 2"), brd.substr(second + 333));
}

TEST_F(TossTest, SerialCounterWrapsToOneNeverZero) {
  AreaFixture area = xmailArea("GROUP");
  area.nextSerial = 0xFFFFFFFF;
  site.writeBoards({area});
  writeNumbered("GROUP", 1, 2);
  site.run({"TOSS"});
  Bytes mix = site.base("GROUP", "MIX");
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF}), mix.substr(6, 4));
  // After 0xFFFFFFFF the counter goes on at 1, never 0.
  EXPECT_EQ((Bytes{0x01, 0x00, 0x00, 0x00}), mix.substr(26 + 6, 4));
  EXPECT_EQ((Bytes{0x02, 0x00, 0x00, 0x00}), site.boards().substr(50, 4));
}

TEST_F(TossTest, AreaRecordsAreWrittenBackInPlaceWithOnlyTheSerialChanged) {
  AreaFixture none;
  none.fileName = "NONE";
  none.areaType = 0;
  AreaFixture echo = echoArea("ECHO");
  echo.nextSerial = 100;
  AreaFixture quiet = xmailArea("QUIET");  // selected, nothing to toss
  quiet.nextSerial = 9;
  Bytes boards = boardRecordBytes(none) + boardRecordBytes(echo) + boardRecordBytes(quiet);
  // Bytes that only the BBS reads are carried through as they are.
  for (size_t k = 0; k < 3; ++k) {
    for (size_t i = 96; i < 116; ++i) boards[k * 256 + i] = static_cast<uint8_t>(i + k);
  }
  site.writeBoardsBytes(boards);
  writeNumbered("ECHO", 2, 4);

  site.run({"TOSS"});
  Bytes expected = boards;
  expected[256 + 50] = 103;
  EXPECT_EQ(expected, site.boards());
}

TEST_F(TossTest, AppendsBehindWhatTheBaseHoldsAndOverTheFirstFreeSlot) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 1, 1);
  Bytes brd(1000, 'B');
  Bytes used = indexRecordBytes(0, 55, dosDateTime(1995, 1, 1, 0, 0, 0), 0x81);
  Bytes freeSlot(26, 0x77);
  for (size_t i = 2; i < 6; ++i) freeSlot[i] = 0xFF;
  Bytes zeroOffset = indexRecordBytes(0, 56, dosDateTime(1995, 1, 1, 0, 0, 0), 0x00);
  writeFileBytes(site.file("MSGS/GROUP.BRD"), brd);
  // A record at offset 0 is a message, not a free slot.
  writeFileBytes(site.file("MSGS/GROUP.MIX"), used + zeroOffset + freeSlot + freeSlot);

  site.run({"TOSS"});
  Bytes mix = site.base("GROUP", "MIX");
  ASSERT_EQ(4u * 26u, mix.size());
  EXPECT_EQ(used + zeroOffset, mix.substr(0, 52));
  EXPECT_EQ(indexRecordBytes(1000, 0, CLOCK, 0x81), mix.substr(52, 26));
  EXPECT_EQ(freeSlot, mix.substr(78));
  Bytes after = site.base("GROUP", "BRD");
  EXPECT_EQ(brd, after.substr(0, 1000));
  EXPECT_EQ(1333u, after[1004] | (after[1005] << 8));  // textOffset
}

// The BBS frees the slot of a deleted message: the kept messages behind it
// must not be written over by the second and later tossed messages.
TEST_F(TossTest, MessagesAfterTheFirstFreeSlotGoToTheNextFreeSlotsNotOverKeptOnes) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 1, 3);
  Bytes brd(500, 'B');
  Bytes kept = indexRecordBytes(100, 7, dosDateTime(1995, 1, 1, 0, 0, 0), 0x81);
  Bytes freeSlot(26, 0x00);
  for (size_t i = 2; i < 6; ++i) freeSlot[i] = 0xFF;
  writeFileBytes(site.file("MSGS/GROUP.BRD"), brd);
  writeFileBytes(site.file("MSGS/GROUP.MIX"), freeSlot + kept + freeSlot + kept);

  site.run({"TOSS"});
  Bytes mix = site.base("GROUP", "MIX");
  ASSERT_EQ(5u * 26u, mix.size());
  EXPECT_EQ(0x81, mix[21]);             // first message over slot 0
  EXPECT_EQ(kept, mix.substr(26, 26));  // the kept message stays
  EXPECT_EQ(0x81, mix[52 + 21]);        // second message over the next free slot
  EXPECT_EQ(1u, mix[52 + 6]);           // its serial
  EXPECT_EQ(kept, mix.substr(78, 26));
  EXPECT_EQ(2u, mix[104 + 6]);  // the third goes to the end
}

// A damaged file name ("GROUP" and zero bytes) names no base: nothing is
// tossed, and no host file takes the messages and index records together.
TEST_F(TossTest, AnAreaWhoseFileNameHoldsZeroBytesTossesNothing) {
  AreaFixture area = xmailArea("GROUP");
  area.fileName = std::string("GROUP\0\0\0", 8);
  site.writeBoards({area});
  writeNumbered("GROUP", 1, 2);
  BinaryResult run = site.run({"TOSS"});
  EXPECT_EQ(2, run.exitCode);  // the base that cannot be opened is a fault
  EXPECT_NE(std::string::npos, run.out.find("Inbound: 0 of 2 messages")) << run.out;
  EXPECT_FALSE(fileExists(site.file("MSGS/GROUP")));
  EXPECT_FALSE(fileExists(site.file("MSGS/GROUP.BRD")));
}

TEST_F(TossTest, AMissingBaseIsCreatedAndTheFirstMessageStartsAtZero) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 1, 1);
  site.run({"TOSS"});
  EXPECT_EQ(indexRecordBytes(0, 0, CLOCK, 0x81), site.base("GROUP", "MIX"));
  EXPECT_TRUE(fileExists(site.file("MSGS/GROUP.BRD")));
}

TEST_F(TossTest, AnAreaWithoutFilesOpensNoBase) {
  site.writeBoards({xmailArea("GROUP")});
  BinaryResult result = site.run({"TOSS"});
  EXPECT_THAT(result.out, HasSubstr("Inbound: 0 of 0 messages"));
  EXPECT_FALSE(fileExists(site.file("MSGS/GROUP.MIX")));
  EXPECT_EQ(-32768, site.mark("GROUP"));  // no mark written either
}

TEST_F(TossTest, SelectionByTypeAndOptions) {
  AreaFixture none = xmailArea("NONE");
  none.areaType = 0;
  AreaFixture xbase = xmailArea("XBASE");
  xbase.areaFlags |= 0x10;
  AreaFixture other = xmailArea("OTHER");
  other.areaType = 3;
  site.writeBoards({echoArea("ECHO"), xmailArea("GROUP"), xbase, other, none});
  struct {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  } cases[] = {
      {{"TOSS"}, {"ECHO", "GROUP", "OTHER"}}, {{"TOSS", "-T"}, {"ECHO", "GROUP", "XBASE", "OTHER"}},
      {{"TOSS", "-E"}, {"ECHO", "OTHER"}},    {{"TOSS", "-G", "-T"}, {"GROUP", "XBASE", "OTHER"}},
      {{"TOSS", "-E", "-G"}, {"OTHER"}},
  };
  for (const auto& c : cases) {
    BinaryResult result = site.run(c.args);
    std::string shown;
    for (std::string name : {"ECHO", "GROUP", "XBASE", "OTHER", "NONE"}) {
      if (result.out.find("Area: " + name + " ") != std::string::npos) shown += name + " ";
    }
    std::string expected;
    for (const std::string& name : c.shown) expected += name + " ";
    EXPECT_EQ(expected, shown) << c.args.back();
  }
  // Areas of other types show as XMail.
  EXPECT_THAT(site.run({"TOSS"}).out, HasSubstr("Area: OTHER     Type: XMail      Inbound: "));
}

TEST_F(TossTest, DeletionRulesDropMatchingMessagesOfTheirArea) {
  site.writeBoards({echoArea("GENERAL"), xmailArea("OTHER")});
  writeFileText(site.file("DOVRECAL.DEL"), "GENERAL TO ALL\r\n*ALL* FROM *SPAM\r\n");
  auto write = [&](const std::string& area, int n, const std::string& from, const std::string& to) {
    FidoFixture message;
    message.from = from;
    message.to = to;
    message.body = "Message " + std::to_string(n) + "\r";
    site.writeMessage(area, n, message);
  };
  write("GENERAL", 2, "Ann", "all");          // dropped: to all in GENERAL
  write("GENERAL", 3, "Ann", "Bob");          // tossed
  write("GENERAL", 4, "SpamKing", "Bob");     // dropped: *ALL* from *SPAM
  write("OTHER", 1, "Ann", "ALL");            // tossed: the TO rule is for GENERAL only
  write("OTHER", 2, "spammer@1:2/3", "Bob");  // dropped

  BinaryResult result = site.run({"TOSS", "-D"});
  EXPECT_THAT(result.out, HasSubstr("Area: GENERAL   Type: EchoMail   Inbound: 1 of 3 messages"));
  EXPECT_THAT(result.out, HasSubstr("Area: OTHER     Type: XMail      Inbound: 1 of 2 messages"));
  EXPECT_EQ(4, site.mark("GENERAL"));  // dropped messages are passed for good
  Bytes brd = site.base("GENERAL", "BRD");
  EXPECT_EQ(lineRecordBytes("Message 3"), brd.substr(333));

  // Without -D the rules are not used.
  writeFileBytes(site.holdingFile("GENERAL", "HI-WATER.MRK"), Bytes{1, 0});
  EXPECT_THAT(site.run({"TOSS"}).out, HasSubstr("Inbound: 3 of 3 messages"));
}

TEST_F(TossTest, NamesAreCapitalisedFilteredAndRidOfAtSigns) {
  AreaFixture area = xmailArea("GROUP");
  area.textFlags = 0x10;  // filter, nothing hidden
  site.writeBoards({area});
  FidoFixture message;
  message.from = "ALICE \x82LITE@1:2/3";
  message.to = "bob o'neil";
  message.subject = std::string(65, 's') + "@";
  message.body = "Caf\x82 \x01 ok\r";
  site.writeMessage("GROUP", 1, message);
  site.run({"TOSS"});
  Bytes brd = site.base("GROUP", "BRD");
  // Capitalised first: the letter behind byte 0x82 begins a word.
  EXPECT_EQ(bytesOf("\x11"
                    "Alice *Lite*1:2/3"),
            brd.substr(15, 18));
  EXPECT_EQ(bytesOf("\x0a"
                    "Bob O'Neil"),
            brd.substr(135, 11));
  EXPECT_EQ(bytesOf("\x3c" + std::string(60, 's')), brd.substr(252, 61));
  EXPECT_EQ(lineRecordBytes("Caf* * ok"), brd.substr(333));
}

TEST_F(TossTest, LogLinesAtEachLevelAndQuietConsole) {
  site.writeBoards({xmailArea("BUSY"), xmailArea("IDLE")});
  writeNumbered("BUSY", 1, 1);
  struct {
    const char* level;
    bool busyLogged;
    bool idleLogged;
  } cases[] = {{"-V0", false, false}, {"-V1", true, false}, {"-V2", true, true}};
  for (const auto& c : cases) {
    writeFileText(site.file("DOVRECAL.LOG"), "");
    writeFileBytes(site.holdingFile("BUSY", "HI-WATER.MRK"), Bytes{0, 0});
    site.run({"TOSS", c.level});
    std::string log = site.log();
    EXPECT_EQ(c.busyLogged, log.find("Inbound - BUSY: 1 of 1 messages") != std::string::npos)
        << c.level;
    EXPECT_EQ(c.idleLogged, log.find("Inbound - IDLE: 0 of 0 messages") != std::string::npos)
        << c.level;
    EXPECT_THAT(log, HasSubstr("Inbound - Totals: 1 of 1 messages tossed")) << c.level;
  }
  writeFileBytes(site.holdingFile("BUSY", "HI-WATER.MRK"), Bytes{0, 0});
  BinaryResult quiet = site.run({"TOSS", "-Q"});
  EXPECT_THAT(quiet.out, HasSubstr("Tossing inbound messages..."));
  EXPECT_THAT(quiet.out, Not(HasSubstr("Area:")));
  EXPECT_THAT(quiet.out, HasSubstr("Inbound totals: 1 of 1 messages tossed"));
  EXPECT_THAT(site.log(), HasSubstr("Inbound - BUSY: 1 of 1 messages"));
}

TEST_F(TossTest, TossCommandsRunFirstUnlessLeftOut) {
  site.writeBoards({xmailArea("GROUP")});
  site.writeConfig("ECHO_TOSS echo echo-toss-ran\r\nGROUP_TOSS echo group-toss-ran\r\n");
  BinaryResult all = site.run({"TOSS"});
  size_t echo = all.out.find("echo-toss-ran");
  size_t group = all.out.find("group-toss-ran");
  ASSERT_NE(std::string::npos, echo);
  ASSERT_NE(std::string::npos, group);
  EXPECT_LT(echo, group);
  EXPECT_LT(group, all.out.find("Area: GROUP"));
  EXPECT_THAT(site.log(), HasSubstr("Execute: echo echo-toss-ran"));

  EXPECT_THAT(site.run({"TOSS", "-G"}).out, Not(HasSubstr("echo-toss-ran")));
  EXPECT_THAT(site.run({"TOSS", "-E"}).out, Not(HasSubstr("group-toss-ran")));
  EXPECT_THAT(site.run({"TOSS", "-S"}).out, Not(HasSubstr("toss-ran")));
}

// A *.MSG that a mailer is still writing: stored neither cut short nor
// passed by the mark, and named in the report; once it is whole, the next
// TOSS stores it and the messages behind it.
TEST_F(TossTest, AMessageShorterThanItsHeaderWaitsWithTheMarkBelowIt) {
  site.writeBoards({xmailArea("GROUP")});
  writeNumbered("GROUP", 1, 3);
  FidoFixture third;
  third.body = "Message 2\r";
  site.writeMessage("GROUP", 2, third);
  Bytes whole = readFileBytes(site.holdingFile("GROUP", "2.MSG"));
  writeFileBytes(site.holdingFile("GROUP", "2.MSG"), whole.substr(0, 100));

  BinaryResult first = site.run({"TOSS"});
  std::string report =
      "2.MSG is shorter than its header (100 of 190 bytes); it waits for the next run";
  // The console wraps it; the log has it on one line.
  EXPECT_THAT(first.out, HasSubstr(report.substr(0, 50)));
  EXPECT_THAT(site.log(), HasSubstr(report));
  EXPECT_THAT(first.out, HasSubstr("Inbound: 1 of 3 messages"));
  EXPECT_EQ(1, site.mark("GROUP"));
  EXPECT_EQ(1u, site.base("GROUP", "MIX").size() / 26);

  writeFileBytes(site.holdingFile("GROUP", "2.MSG"), whole);
  BinaryResult second = site.run({"TOSS"});
  EXPECT_THAT(second.out, HasSubstr("Inbound: 2 of 3 messages"));
  EXPECT_EQ(3, site.mark("GROUP"));
  Bytes brd = site.base("GROUP", "BRD");
  EXPECT_EQ(lineRecordBytes("Message 2"), brd.substr(2 * 333 + 11, 11));
}

// A *.MSG that a mailer writes to while TOSS reads it: another program
// appends to 3.MSG after each read (or only after the first), through the
// host's test hook. Growing under every read, it is not stored and the
// area stops below it, to be tossed whole by a later run; grown once, it is
// read again and stored with all its bytes.
TEST_F(TossTest, AMessageWrittenToWhileItIsReadIsStoredOnlyWhole) {
  struct Case {
    const char* name;
    int appends;  // how many reads of 3.MSG are followed by an append
    bool storedFirst;
  };
  for (Case c : {Case{"written to under every read", 1000, false},
                 Case{"finished after the first read", 1, true}}) {
    DovrecalHome home;
    AreaFixture area;
    area.fileName = "GROUP";
    area.holdingPath = home.holding("GROUP");
    area.areaType = 2;
    home.writeBoards({area});
    for (int n = 1; n <= 4; ++n) {
      FidoFixture message;
      message.body = "Message " + std::to_string(n) + "\r";
      home.writeMessage("GROUP", n, message);
    }
    std::string third = home.holdingFile("GROUP", "3.MSG");
    int appendsLeft = c.appends;
    HostSetup setup;
    setup.drives = {{'C', home.scratch().path()}};
    setup.fixedClock = CLOCK;
    std::string transcript;
    setup.testHooks.transcriptCapture = &transcript;
    setup.testHooks.afterListedRead = [&](const std::string& hostPath) {
      bool isThird =
          hostPath.size() >= 6 && hostPath.compare(hostPath.size() - 6, 6, "/3.MSG") == 0;
      if (!isThird || appendsLeft == 0) return;
      --appendsLeft;
      Bytes bytes = readFileBytes(third);
      bytes.insert(bytes.end() - 2, 'x');  // before the line's CR and the zero
      writeFileBytes(third, bytes);
    };
    {
      WorkingDirectory cwd(home.file(""));
      runProgramWith(setup, {"TOSS"}, runMailProcessor);
    }
    configureHost(HostSetup{});
    if (c.storedFirst) {
      EXPECT_THAT(transcript, HasSubstr("Inbound: 4 of 4 messages")) << c.name;
      EXPECT_EQ(4, home.mark("GROUP")) << c.name;
      // Message 3 with the byte its writer added after the first read.
      Bytes brd = home.base("GROUP", "BRD");
      EXPECT_THAT(std::string(brd.begin(), brd.end()), HasSubstr("Message 3x")) << c.name;
    } else {
      EXPECT_THAT(transcript, HasSubstr("3.MSG not tossed: it changed while it was read"))
          << c.name << transcript;
      EXPECT_THAT(transcript, HasSubstr("Inbound: 2 of 4 messages")) << c.name;
      EXPECT_EQ(2, home.mark("GROUP")) << c.name;
      EXPECT_EQ(2u, home.base("GROUP", "MIX").size() / 26) << c.name;
      // Written whole at last, it goes in with the one behind it.
      BinaryResult later = home.run({"TOSS"});
      EXPECT_THAT(later.out, HasSubstr("Inbound: 2 of 4 messages")) << c.name;
      EXPECT_EQ(4, home.mark("GROUP")) << c.name;
      EXPECT_EQ(4u, home.base("GROUP", "MIX").size() / 26) << c.name;
    }
  }
}

}  // namespace
