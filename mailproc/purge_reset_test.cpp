// PURGE and RESET end to end, and ALL over a whole night.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test lays out BOARDS.DAT and the holding directories in `site`, runs the program there and
// reads the files back. GoogleTest builds a new fixture object for every test, so no test sees the
// files of another.
class PurgeResetTest : public ::testing::Test {
 protected:
  // Type 1 is shown by the program as EchoMail and type 2 as XMail; the holding directory takes
  // the area's name.
  AreaFixture area(const std::string& name, int16_t type) {
    AreaFixture a;
    a.fileName = name;
    a.holdingPath = site.holding(name);
    a.areaType = type;
    return a;
  }
  void writeNumbered(const std::string& name, std::vector<int> numbers) {
    for (int n : numbers) site.writeMessage(name, n, FidoFixture{});
  }
  // Sorted because directory_iterator promises no order. The order is that of text, so 12.MSG
  // comes before 2.MSG. Every name is returned, so comparing the whole list also catches a file
  // left behind under a temporary name.
  std::vector<std::string> holdingFiles(const std::string& name) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(site.file("MAIL/" + name))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads the mark stored in 1.MSG, low byte first: 0x2C 0x01 gives 300. The file must be there
  // with at least 186 bytes.
  int16_t markMessageReplyTo(const std::string& name) {
    Bytes file = readFileBytes(site.holdingFile(name, "1.MSG"));
    return static_cast<int16_t>(file[184] | (file[185] << 8));
  }

  DovrecalHome site;
};

// 1.MSG as the mail processor creates it, from the header table: from and
// to "Dovrecal v2.01", the subject, the date of the run, attribute 9 and
// the mark in replyTo.
Bytes newMarkMessage(int16_t mark) {
  FidoFixture fixture;
  fixture.from = fixture.to = "Dovrecal v2.01";
  fixture.subject = "EchoMail High Water Mark Stored Here";
  // The clock time the tests run at, the same 13:45:30 that they expect in the log.
  fixture.dateTime = "05 Feb 96  13:45:30";
  fixture.body =
      "NOECHO\r\n\r\nIgnore this message!\r\rIt is only used by EchoMail processors.\r\r";
  Bytes file = fidoMessageBytes(fixture);
  file[184] = static_cast<uint8_t>(mark);
  file[185] = static_cast<uint8_t>(mark >> 8);
  file[186] = 9;
  return file;
}

// 1.MSG holds the mark of an EchoMail area, so it is neither counted nor deleted: nine files give
// 8 of 8. 2.MSG to 8.MSG go first, and 9.MSG, the highest, is renamed aside and deleted only after
// the mark is back at 1.
TEST_F(PurgeResetTest, PurgeOfAnEchoMailDirectoryKeepsTheHighWaterMessage) {
  site.writeBoards({area("ECHO", 1)});
  writeNumbered("ECHO", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Read before the run, so that the comparison below covers every byte of the file and not just
  // the mark.
  Bytes own = readFileBytes(site.holdingFile("ECHO", "1.MSG"));
  BinaryResult result = site.run({"PURGE"});
  EXPECT_THAT(result.out, HasSubstr("Area: ECHO      Type: EchoMail   Purged: 8 of 8 messages"));
  EXPECT_THAT(result.out, HasSubstr("Purge totals: 8 of 8 messages purged"));
  EXPECT_EQ((std::vector<std::string>{"1.MSG", "HI-WATER.MRK"}), holdingFiles("ECHO"));
  EXPECT_EQ(1, site.mark("ECHO"));
  own[184] = 1;  // only replyTo changes
  EXPECT_EQ(own, readFileBytes(site.holdingFile("ECHO", "1.MSG")));
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Purge - ECHO: 8 of 8 messages\r\n"));
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Purge - Totals: 8 of 8 messages purged\r\n"));
}

// An XMail area keeps no mark in a message, so 1.MSG is mail like the others, and the mark goes
// back to 0 instead of 1.
TEST_F(PurgeResetTest, PurgeOfAnXMailDirectoryDeletesEveryMessage) {
  site.writeBoards({area("GROUP", 2)});
  writeNumbered("GROUP", {1, 2, 3});
  EXPECT_THAT(site.run({"PURGE"}).out, HasSubstr("Purged: 3 of 3 messages"));
  EXPECT_EQ((std::vector<std::string>{"HI-WATER.MRK"}), holdingFiles("GROUP"));
  EXPECT_EQ(0, site.mark("GROUP"));
}

// Only 5.MSG is there. Storing the final mark of 1 also has to write 1.MSG, which is compared
// whole with the expected bytes.
TEST_F(PurgeResetTest, PurgeCreatesAMissingHighWaterMessage) {
  site.writeBoards({area("ECHO", 1)});
  writeNumbered("ECHO", {5});
  site.run({"PURGE"});
  EXPECT_EQ(newMarkMessage(1), readFileBytes(site.holdingFile("ECHO", "1.MSG")));
}

// 2.MSG is not the highest message, so it fails in the plain deletion loop. The purge goes on to
// 3.MSG and counts the file as found only: 2 of 3.
TEST_F(PurgeResetTest, AFileThatCannotBeDeletedIsFoundButNotPurged) {
  site.writeBoards({area("GROUP", 2)});
  writeNumbered("GROUP", {1, 2, 3});
  // POSIX lets a file without write permission be removed from a writable directory, so the file
  // stays only because the program honours its read-only state.
  chmod(site.holdingFile("GROUP", "2.MSG").c_str(), 0444);
  BinaryResult result = site.run({"PURGE"});
  EXPECT_THAT(result.out, HasSubstr("Purged: 2 of 3 messages"));
  EXPECT_EQ((std::vector<std::string>{"2.MSG", "HI-WATER.MRK"}), holdingFiles("GROUP"));
}

// The highest message takes the other path, through purgeLast. Because it is read-only no step is
// recorded and no rename tried; otherwise it would be left under the pending name, outside *.MSG.
TEST_F(PurgeResetTest, AReadOnlyLastMessageStaysUnderItsOwnName) {
  site.writeBoards({area("GROUP", 2)});
  writeNumbered("GROUP", {1, 2, 3});
  chmod(site.holdingFile("GROUP", "3.MSG").c_str(), 0444);
  BinaryResult result = site.run({"PURGE"});
  EXPECT_THAT(result.out, HasSubstr("Purged: 2 of 3 messages"));
  EXPECT_EQ((std::vector<std::string>{"3.MSG", "HI-WATER.MRK"}), holdingFiles("GROUP"));
}

TEST_F(PurgeResetTest, ResetSetsTheMarkToTheHighestMessage) {
  site.writeBoards({area("ECHO", 1), area("GROUP", 2)});
  writeNumbered("ECHO", {1});
  writeNumbered("GROUP", {4, 12});
  // A stored mark of 30, above every message present. RESET has to lower it to 12, which works
  // because it counts up from the starting mark and not from the stored one.
  writeFileBytes(site.holdingFile("GROUP", "HI-WATER.MRK"), Bytes{30, 0});
  BinaryResult result = site.run({"RESET"});
  EXPECT_THAT(result.out, HasSubstr("Area: ECHO      Type: EchoMail   Reset: Message #1"));
  EXPECT_THAT(result.out, HasSubstr("Area: GROUP     Type: XMail      Reset: Message #12"));
  EXPECT_THAT(result.out, HasSubstr("Reset totals: 2 hi-water marks reset"));
  EXPECT_EQ(1, site.mark("ECHO"));
  EXPECT_EQ(1, markMessageReplyTo("ECHO"));
  EXPECT_EQ(12, site.mark("GROUP"));
  // The mark is stored in both areas by the same call, but only the EchoMail area may have a 1.MSG
  // for it.
  EXPECT_FALSE(fileExists(site.holdingFile("GROUP", "1.MSG")));
  EXPECT_EQ(3u, holdingFiles("GROUP").size());  // nothing deleted
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Reset - GROUP: Message #12\r\n"));
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Reset - Totals: 2 hi-water marks reset\r\n"));

  // A following TOSS starts at 13.
  writeNumbered("GROUP", {13});
  // All three files are counted, 4, 12 and 13, but only 13 lies above the mark.
  EXPECT_THAT(site.run({"TOSS"}).out, HasSubstr("Inbound: 1 of 3 messages"));
}

TEST_F(PurgeResetTest, ResetLogsEveryAreaAboveLevelZero) {
  site.writeBoards({area("GROUP", 2)});
  site.run({"RESET", "-V0"});
  // Checked before the second run, which writes the very line that must be absent here.
  EXPECT_THAT(site.log(), Not(HasSubstr("Reset - GROUP")));
  site.run({"RESET", "-V1"});
  // With no messages the mark stays at the starting value of an XMail area, 0.
  EXPECT_THAT(site.log(), HasSubstr("Reset - GROUP: Message #0"));
}

TEST_F(PurgeResetTest, ResetAndPurgeSelectAreasLikeTheOtherFunctions) {
  AreaFixture xbase = area("XBASE", 2);
  // This flag makes the area an XBase, which the functions pass over unless -T is given.
  xbase.areaFlags |= 0x10;
  site.writeBoards({area("ECHO", 1), area("GROUP", 2), xbase});
  struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"RESET", "-G"}, "GROUP "},
      {{"RESET", "-E"}, "ECHO "},
      {{"RESET", "-T"}, "ECHO GROUP XBASE "},
      {{"PURGE", "-G", "-T"}, "GROUP XBASE "},
  };
  // The cases can share one site: no messages are written, and a selected area gets its line on
  // the console even when it is empty.
  for (const auto& c : cases) {
    BinaryResult result = site.run(c.args);
    std::string shown;
    for (std::string name : {"ECHO", "GROUP", "XBASE"}) {
      // The space after the name makes the match a whole name and not the beginning of a longer
      // one.
      if (result.out.find("Area: " + name + " ") != std::string::npos) shown += name + " ";
    }
    EXPECT_EQ(c.shown, shown) << c.args[0] << " " << c.args[1];
  }
}

TEST_F(PurgeResetTest, ANightOfAllLeavesExactlyTheFilesAndRecordsExpected) {
  AreaFixture general = area("GENERAL", 1);
  general.nextSerial = 40;
  AreaFixture chat = area("CHAT", 1);
  AreaFixture local = area("LOCALNET", 2);
  local.nextSerial = 3;
  AreaFixture xbase = area("XB", 2);
  xbase.areaFlags |= 0x10;
  // A record of type 0 between the real areas: the walk must pass over it, and its bytes must come
  // back unchanged.
  AreaFixture none;
  none.fileName = "NONE";
  none.areaType = 0;
  site.writeBoards({general, none, chat, local, xbase});
  // The scan commands list the directories while the run is under way, since PURGE has emptied
  // them by its end. LC_ALL=C fixes the order in which ls sorts the names.
  site.writeConfig(
      "ECHO_TOSS echo echo-toss-ran\r\n"
      "ECHO_SCAN LC_ALL=C ls MAIL/GENERAL > echo-scan.txt\r\n"
      "GROUP_SCAN LC_ALL=C ls MAIL/LOCALNET > group-scan.txt\r\n"
      "POST_PROCESS echo post-process-ran\r\n");

  // GENERAL: its mark at 11, 12.MSG and 13.MSG from the mailer, and one
  // message of a user waiting in the base.
  Bytes mark = newMarkMessage(11);
  writeFileBytes(site.holdingFile("GENERAL", "1.MSG"), mark);
  writeFileBytes(site.holdingFile("GENERAL", "HI-WATER.MRK"), Bytes{11, 0});
  FidoFixture inbound;
  inbound.body = "Inbound twelve\r";
  site.writeMessage("GENERAL", 12, inbound);
  inbound.body = "Inbound thirteen\r";
  site.writeMessage("GENERAL", 13, inbound);
  // Filler in front of the waiting message, so that its offset is not 0: the header lies at 500
  // and its text 333 bytes further on, at 833.
  Bytes generalBrd(500, 'G');
  BaseMessageFixture waiting;
  waiting.textOffset = 500 + 333;
  waiting.textLength = 11;
  generalBrd += baseHeaderBytes(waiting) + lineRecordBytes("Local note");
  // Flag value 0x01 marks a message still to be sent. Its serial 39 is one below the area's next
  // one, 40.
  Bytes generalMix = indexRecordBytes(500, 39, dosDateTime(1996, 2, 5, 9, 0, 0), 0x01);
  writeFileBytes(site.file("MSGS/GENERAL.BRD"), generalBrd);
  writeFileBytes(site.file("MSGS/GENERAL.MIX"), generalMix);
  // LOCALNET: 1.MSG and 2.MSG from the group mailer, no mark yet, and a
  // message of a user waiting.
  BaseMessageFixture groupNote;
  groupNote.textOffset = 333;
  groupNote.textLength = 12;
  writeFileBytes(site.file("MSGS/LOCALNET.BRD"),
                 baseHeaderBytes(groupNote) + lineRecordBytes("Group note"));
  Bytes localWaiting = indexRecordBytes(0, 2, dosDateTime(1996, 2, 5, 9, 0, 0), 0x01);
  writeFileBytes(site.file("MSGS/LOCALNET.MIX"), localWaiting);
  inbound.body = "Group one\r";
  site.writeMessage("LOCALNET", 1, inbound);
  inbound.body = "Group two\r";
  site.writeMessage("LOCALNET", 2, inbound);
  // XB: an XBase, left alone without -T.
  site.writeMessage("XB", 1, inbound);
  Bytes xbBoards = boardRecordBytes(xbase);

  BinaryResult result = site.run({"ALL"}, {{"TZ", "EST5EDT"}});
  // Faults met on the way would give a different exit code, so 0 also says that no function
  // reported any.
  ASSERT_EQ(0, result.exitCode) << result.out << result.err;

  // The scan commands saw the exported files before the purge.
  EXPECT_EQ("1.MSG\n12.MSG\n13.MSG\n14.MSG\nHI-WATER.MRK\n",
            readFileText(site.file("echo-scan.txt")));
  // The exported message takes the number after the highest one present, 3 here and 14 in GENERAL.
  EXPECT_EQ("1.MSG\n2.MSG\n3.MSG\nHI-WATER.MRK\n", readFileText(site.file("group-scan.txt")));
  size_t toss = result.out.find("echo-toss-ran");
  size_t post = result.out.find("post-process-ran");
  ASSERT_NE(std::string::npos, toss);
  // npos is the largest size_t, so without this check a missing post-process line would pass the
  // last comparison below.
  ASSERT_NE(std::string::npos, post);
  EXPECT_LT(toss, result.out.find("Inbound totals: 4 of 4 messages tossed"));
  // SCAN looks at the two messages just tossed as well as the waiting one, 3 in each of two areas,
  // but exports only the waiting ones: 2 of 6.
  EXPECT_LT(result.out.find("Outbound totals: 2 of 6 scanned messages"),
            result.out.find("Purge totals: 6 of 6 messages purged"));
  EXPECT_LT(result.out.find("Purge totals"), post);

  // Holding directories after the purge.
  EXPECT_EQ((std::vector<std::string>{"1.MSG", "HI-WATER.MRK"}), holdingFiles("GENERAL"));
  // CHAT began without messages; storing its mark is enough to make both files.
  EXPECT_EQ((std::vector<std::string>{"1.MSG", "HI-WATER.MRK"}), holdingFiles("CHAT"));
  EXPECT_EQ((std::vector<std::string>{"HI-WATER.MRK"}), holdingFiles("LOCALNET"));
  EXPECT_EQ((std::vector<std::string>{"1.MSG"}), holdingFiles("XB"));
  EXPECT_EQ(1, site.mark("GENERAL"));
  EXPECT_EQ(1, markMessageReplyTo("GENERAL"));
  EXPECT_EQ(0, site.mark("LOCALNET"));

  // GENERAL's base: the waiting message now sent, two tossed behind it.
  const DosDateTime now = dosDateTime(1996, 2, 5, 13, 45, 30, 50);
  Bytes brd = site.base("GENERAL", "BRD");
  // Each message takes a 333-byte header and its line record, the text plus 2 bytes. The old base
  // ends at 845, so the third message starts at 845 + 333 + 16 = 1194 and the file ends at 1194 +
  // 333 + 18 = 1545.
  size_t second = generalBrd.size();
  size_t third = second + 333 + 16;
  // An ASSERT, because substr throws when its start lies past the end of a base that came out too
  // short.
  ASSERT_EQ(third + 333 + 18, brd.size());
  EXPECT_EQ(generalBrd, brd.substr(0, second));
  EXPECT_EQ(lineRecordBytes("Inbound twelve"), brd.substr(second + 333, 16));
  EXPECT_EQ(lineRecordBytes("Inbound thirteen"), brd.substr(third + 333));
  // The waiting message gains 0x80 once sent. Tossed messages are stored with that bit already
  // set, which keeps SCAN from exporting them again.
  EXPECT_EQ(indexRecordBytes(500, 39, dosDateTime(1996, 2, 5, 9, 0, 0), 0x81) +
                indexRecordBytes(static_cast<uint32_t>(second), 40, now, 0x81) +
                indexRecordBytes(static_cast<uint32_t>(third), 41, now, 0x81),
            site.base("GENERAL", "MIX"));
  // LOCALNET: the waiting message sent (MIX_LIVE cleared), two tossed.
  Bytes localMix = site.base("LOCALNET", "MIX");
  // Byte 21 holds the flags. Unlike GENERAL's 0x81, a sent message here is left with 0x80 alone.
  localWaiting[21] = 0x80;
  // The old message ends at 333 + 12 = 345, and the first tossed one takes 333 + 11 bytes, which
  // puts the second at 689.
  EXPECT_EQ(localWaiting + indexRecordBytes(345, 3, now, 0x81) +
                indexRecordBytes(345 + 333 + 11, 4, now, 0x81),
            localMix);

  // BOARDS.DAT: only the serial counters of the tossed areas moved.
  general.nextSerial = 42;
  local.nextSerial = 5;
  EXPECT_EQ(boardRecordBytes(general) + boardRecordBytes(none) + boardRecordBytes(chat) +
                boardRecordBytes(local) + xbBoards,
            site.boards());

  std::string log = site.log();
  // Looks only for the presence of each line; the order of the functions was checked on the
  // console output above.
  for (const char* line :
       {"Execute: echo echo-toss-ran", "Inbound - GENERAL: 2 of 2 messages",
        "Inbound - LOCALNET: 2 of 2 messages", "Inbound - Totals: 4 of 4 messages tossed",
        "Outbound - GENERAL: 1 of 3 messages", "Outbound - LOCALNET: 1 of 3 messages",
        "Outbound - Totals: 2 of 6 scanned messages",
        "Execute: LC_ALL=C ls MAIL/GENERAL > echo-scan.txt", "Purge - GENERAL: 3 of 3 messages",
        "Purge - LOCALNET: 3 of 3 messages", "Purge - Totals: 6 of 6 messages purged",
        "Execute: echo post-process-ran"}) {
    EXPECT_THAT(log, HasSubstr(line));
  }
}

}  // namespace
