// SCAN and PACK end to end: message bases built byte by byte, the built
// dovrecal run in the BBS home, and the *.MSG files and status bits after.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const DosDateTime POSTED = dosDateTime(1996, 2, 5, 13, 45, 30, 50);
// The moment of POSTED as a Unix time in hexadecimal: 823545930 is 0x3116504a. It holds for runs
// under the time zone that ScanTest::scan sets.
const std::string SERIAL = "3116504a";  // 13:45:30 EST is 18:45:30 UTC
const std::string PID = "\x01PID: Dovrecal 2.01\r";

// Pads with zeros up to width, and would cut a longer text, so a 36-byte name field keeps its
// ending zero for names of up to 35 characters.
Bytes zeroText(const std::string& text, size_t width) {
  Bytes field = bytesOf(text);
  field.resize(width, 0);
  return field;
}

// Low byte first, as the *.MSG header stores its numbers: 0x0100 becomes 00 01.
Bytes word(uint16_t value) {
  return Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// The header of an exported message, field by field.
Bytes exportedHeader(const std::string& from, const std::string& to, const std::string& subject,
                     const std::string& date, int zone, int net, int node, int point) {
  // The text fields take 36 + 36 + 72 + 20 = 164 bytes and the 13 words below 26 more, which makes
  // the 190 bytes that the tests skip to reach a body. An export is addressed to its own origin,
  // so each part of the address is written twice.
  Bytes header = zeroText(from, 36) + zeroText(to, 36) + zeroText(subject, 72) + zeroText(date, 20);
  header += word(0);                           // timesRead
  header += word(node) + word(node);           // destNode, origNode
  header += word(0);                           // cost
  header += word(net) + word(net);             // origNet, destNet
  header += word(zone) + word(zone);           // destZone, origZone
  header += word(point) + word(point);         // destPoint, origPoint
  header += word(0) + word(0x0100) + word(0);  // replyTo, attribute, nextReply
  return header;
}

// Grows the two files of a message base side by side in memory: brd takes headers and texts, mix
// one 26-byte index record for each message or free slot. Tests may also append to mix directly to
// make a record that points at nothing.
struct BaseBuilder {
  Bytes brd;
  Bytes mix;
  // Appends a message with its lines and an index record of that status.
  void add(const std::vector<std::string>& lines, uint8_t status,
           BaseMessageFixture header = BaseMessageFixture{}, uint32_t serial = 1) {
    Bytes text;
    for (const std::string& line : lines) text += lineRecordBytes(line);
    // The text goes right behind its header, so its offset is the header's own plus 333. This and
    // the index record below need the size of brd from before the message is appended. header is a
    // copy, so the caller's fixture keeps its values.
    header.textOffset = static_cast<uint32_t>(brd.size() + 333);
    header.textLength = static_cast<uint32_t>(text.size());
    mix += indexRecordBytes(static_cast<uint32_t>(brd.size()), serial, POSTED, status);
    brd += baseHeaderBytes(header) + text;
  }
  // A slot takes a place in the index but adds nothing to brd, so it shifts the numbers that
  // status() takes: a message added after it counts one higher.
  void addFreeSlot() {
    Bytes slot(26, 0);
    for (size_t i = 2; i < 6; ++i) slot[i] = 0xFF;
    mix += slot;
  }
  // k counts from 0 and includes free slots; the status is byte 21 of each 26-byte record.
  uint8_t status(size_t k) const { return mix[k * 26 + 21]; }
};

// Each test gets a BBS home of its own and follows one path: write the areas and bases, run the
// built program, then read back the files, the status bytes and the output. Nothing of the program
// is called directly.
class ScanTest : public ::testing::Test {
 protected:
  AreaFixture area(const std::string& name, int16_t type) {
    AreaFixture a;
    a.fileName = name;
    a.holdingPath = site.holding(name);
    a.areaType = type;
    return a;
  }
  // Replaces both files whole, so a test can call it again between two runs to give the area a new
  // base.
  void writeBase(const std::string& name, const BaseBuilder& base) {
    writeFileBytes(site.file("MSGS/" + name + ".BRD"), base.brd);
    writeFileBytes(site.file("MSGS/" + name + ".MIX"), base.mix);
  }
  // The fixed time zone makes the UTC serial in the MSGID line come out as SERIAL wherever the
  // test runs.
  BinaryResult scan(std::vector<std::string> args = {"SCAN"}) {
    return site.run(args, {{"TZ", "EST5EDT"}});
  }
  // A missing file gives empty bytes, so a comparison fails with a readable difference, and a size
  // of 0 can stand for "not exported".
  Bytes exported(const std::string& name, int number) {
    std::string path = site.holdingFile(name, std::to_string(number) + ".MSG");
    return fileExists(path) ? readFileBytes(path) : Bytes();
  }

  DovrecalHome site;
};

// Statuses are bits: 0x01 live, 0x04 held, 0x80 done. With 7.MSG the highest file, the records of
// status 0x01, 0x01 and 0x09 become 8, 9 and 10, while 0x81 and 0x05 use up no number.
TEST_F(ScanTest, EchoMailMessagesBecomeNumberedFilesAfterTheHighest) {
  site.writeBoards({area("ECHO", 1)});
  site.writeMessage("ECHO", 1, FidoFixture{});
  site.writeMessage("ECHO", 7, FidoFixture{});
  BaseBuilder base;
  base.add({"First message."}, 0x01);
  base.add({"Already sent."}, 0x81);
  base.add({"Held back."}, 0x05);
  base.addFreeSlot();
  base.add({"Second message."}, 0x01);
  base.add({"Third message."}, 0x09);
  writeBase("ECHO", base);

  BinaryResult result = scan();
  ASSERT_EQ(0, result.exitCode) << result.out;
  std::string tail = "\r--- Dovrecal v2.01\r * Origin: " + DEFAULT_ORIGIN + " (1:234/56.0)\r\r\n";
  Bytes header = exportedHeader("John Doe", "All", "Hello", "05 Feb 96  13:45:30", 1, 234, 56, 0);
  std::string msgid = "\x01MSGID: 1:234/56.0 " + SERIAL + "\r";
  EXPECT_EQ(header + bytesOf(msgid + PID + "First message.\r" + tail) + Bytes{0},
            exported("ECHO", 8));
  EXPECT_EQ(header + bytesOf(msgid + PID + "Second message.\r" + tail) + Bytes{0},
            exported("ECHO", 9));
  EXPECT_EQ(header + bytesOf(msgid + PID + "Third message.\r" + tail) + Bytes{0},
            exported("ECHO", 10));
  EXPECT_FALSE(fileExists(site.holdingFile("ECHO", "11.MSG")));
  EXPECT_EQ(10, site.mark("ECHO"));

  // EchoMail keeps MIX_LIVE; every exported record gets MIX_DONE.
  Bytes mix = readFileBytes(site.file("MSGS/ECHO.MIX"));
  // Used for its status() alone. The free slot is record 3, so the second and third messages are
  // records 4 and 5.
  BaseBuilder after;
  after.mix = mix;
  EXPECT_EQ(0x81, after.status(0));
  EXPECT_EQ(0x81, after.status(1));
  EXPECT_EQ(0x05, after.status(2));
  EXPECT_EQ(0x81, after.status(4));
  EXPECT_EQ(0x89, after.status(5));
  // Nothing but the status byte changes.
  for (size_t k : {0, 4, 5}) mix[k * 26 + 21] = base.mix[k * 26 + 21];
  // The loop has put the old status back into the three exported records, so this equality covers
  // every other byte of the index, the free slot and the records passed over included.
  EXPECT_EQ(base.mix, mix);
  EXPECT_EQ(base.brd, readFileBytes(site.file("MSGS/ECHO.BRD")));

  // Five records examined: the free slot does not count.
  EXPECT_THAT(result.out, HasSubstr("Area: ECHO      Type: EchoMail   Outbound: 3 of 5 messages"));
  EXPECT_THAT(result.out, HasSubstr("Outbound totals: 3 of 5 scanned messages"));
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Outbound - ECHO: 3 of 5 messages\r\n"));
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Outbound - Totals: 3 of 5 scanned messages\r\n"));

  // A second SCAN finds them all done.
  BinaryResult again = scan();
  EXPECT_THAT(again.out, HasSubstr("Outbound: 0 of 5 messages"));
  EXPECT_FALSE(fileExists(site.holdingFile("ECHO", "11.MSG")));
  EXPECT_EQ(10, site.mark("ECHO"));
}

// Three outcomes for the live bit of an exported record: cleared in an ordinary XMail area, kept
// where the record also has 0x08, and kept in an area with flag 0x10.
TEST_F(ScanTest, XMailClearsTheLiveBitUnlessKeptOrAnXBase) {
  AreaFixture xbase = area("XBASE", 2);
  xbase.areaFlags |= 0x10;
  site.writeBoards({area("GROUP", 2), xbase});
  BaseBuilder group;
  group.add({"Plain."}, 0x01);
  group.add({"Kept."}, 0x09);
  writeBase("GROUP", group);
  BaseBuilder base;
  base.add({"In an XBase."}, 0x01);
  writeBase("XBASE", base);

  scan();
  Bytes mix = readFileBytes(site.file("MSGS/GROUP.MIX"));
  // 0x01 loses the live bit and gains 0x80; 0x09 gains 0x80 and keeps the rest, giving 0x89. The
  // second record's status lies 26 bytes after the first's.
  EXPECT_EQ(0x80, mix[21]);
  EXPECT_EQ(0x89, mix[26 + 21]);
  // No MSGID line outside EchoMail areas; 1.MSG is an ordinary number here.
  Bytes header = exportedHeader("John Doe", "All", "Hello", "05 Feb 96  13:45:30", 1, 234, 56, 0);
  std::string tail = "\r--- Dovrecal v2.01\r * Origin: " + DEFAULT_ORIGIN + " (1:234/56.0)\r\r\n";
  EXPECT_EQ(header + bytesOf(PID + "Plain.\r" + tail) + Bytes{0}, exported("GROUP", 1));
  EXPECT_EQ(0u, exported("XBASE", 1).size());  // an XBase only with -T

  scan({"SCAN", "-T"});
  EXPECT_EQ(0x81, readFileBytes(site.file("MSGS/XBASE.MIX"))[21]);
  EXPECT_EQ(header + bytesOf(PID + "In an XBase.\r" + tail) + Bytes{0}, exported("XBASE", 1));
  EXPECT_EQ(2, site.mark("GROUP"));  // both records of GROUP went in the first SCAN
}

TEST_F(ScanTest, HeaderFieldsFromTheBaseMessage) {
  AreaFixture echo = area("ECHO", 1);
  echo.textFlags = 0x02 | 0x10;  // sender from fromName2; filter
  echo.areaFlags = 0x08;         // tear and origin added
  echo.areaZone = 2;
  echo.areaNet = 5;
  echo.areaNode = 7;
  echo.originText = "Own ^3origin";
  // Of these numbers the expected address 2:5/7.5 takes the point, 5, from the last; zone, net and
  // node come from the area, not from the 1, 3 and 9 here.
  site.writeNetwork(1, 3, 9, 5);
  site.writeBoards({echo});
  BaseBuilder base;
  BaseMessageFixture first;
  // The two bytes 03 05 are a colour code and must vanish before the name is capitalised, or they
  // would count towards its 35 characters.
  first.fromName2 = "\x03\x05MARY JANE SMITH";
  first.fromName3 = "Not this one";
  // "John Jacob Jingleheimer Schmidt The" is exactly 35 characters, so the cut falls before the
  // blank and THIRD.
  first.toName1 = "JOHN JACOB JINGLEHEIMER SCHMIDT THE THIRD";
  // The byte 0x82 comes out of the filter as one "*", and the code ^4 goes without a trace: "Caf*
  // talk".
  first.subject = "Caf\x82 ^4talk";
  base.add({"Text"}, 0x01, first);
  BaseMessageFixture second;
  second.fromName2 = "ann";
  // An empty recipient is exported as "All".
  second.toName1 = "";
  base.add({"More"}, 0x01, second);
  writeBase("ECHO", base);
  scan();
  // Names without colour codes, cut to 35 and capitalised; the subject
  // without colour codes and filtered; the area's own address with the
  // system's point; the area's origin text without its colour code.
  std::string tail = "\r--- Dovrecal v2.01\r * Origin: Own origin (2:5/7.5)\r\r\n";
  std::string msgid = "\x01MSGID: 2:5/7.5 " + SERIAL + "\r";
  // The first export into an empty EchoMail directory is 2.MSG, because number 1 is set aside
  // there; the XMail tests start at 1.MSG.
  EXPECT_EQ(exportedHeader("Mary Jane Smith", "John Jacob Jingleheimer Schmidt The", "Caf* talk",
                           "05 Feb 96  13:45:30", 2, 5, 7, 5) +
                bytesOf(msgid + PID + "Text\r" + tail) + Bytes{0},
            exported("ECHO", 2));
  EXPECT_EQ(exportedHeader("Ann", "All", "Hello", "05 Feb 96  13:45:30", 2, 5, 7, 5) +
                bytesOf(msgid + PID + "More\r" + tail) + Bytes{0},
            exported("ECHO", 3));
}

TEST_F(ScanTest, LinesAreJoinedAndSpecialLinesCentred) {
  site.writeBoards({area("GROUP", 2)});
  // 35 + 1 + 34 = 70 characters, a line long enough for the one after it to be joined on with a
  // blank instead of a line end.
  std::string seventy = std::string(35, 'a') + " " + std::string(34, 'b');
  BaseBuilder base;
  base.add(
      {"\x02Notice", seventy, std::string(20, 'c'), "", "`#[Tagged", " * Origin: Mine (1:1/1)"},
      0x01);
  writeBase("GROUP", base);
  scan();
  Bytes file = exported("GROUP", 1);
  std::string body = textOf(file.substr(190));
  // Both marked lines hold 6 characters, so centring on 80 columns puts (80 - 6) / 2 = 37 blanks
  // before them. The empty line ends the joined paragraph. The text brings an origin line of its
  // own, so no tear line or second origin follows it.
  std::string expected = PID + "\r" + std::string(37, ' ') + "Notice\r" + seventy + " " +
                         std::string(20, 'c') + "\r\r" + std::string(37, ' ') + "Tagged\r" +
                         " * Origin: Mine (1:1/1)\r\r\n";
  EXPECT_EQ(expected + std::string(1, '\0'), body);
}

TEST_F(ScanTest, TheBodyStaysWithinItsBuffer) {
  site.writeBoards({area("GROUP", 2)});
  BaseBuilder base;
  // Each line grows on export to 39 blanks, the x and a line end, 41 bytes; 5461 of them would
  // need 223,901 bytes, far beyond the 16,384 the body may take.
  std::vector<std::string> lines(5461, "\x02x");  // 16,383 bytes of short special lines
  base.add(lines, 0x01);
  writeBase("GROUP", base);
  scan();
  Bytes file = exported("GROUP", 1);
  ASSERT_GT(file.size(), 190u);
  EXPECT_LE(file.size() - 190, 16384u);
  std::string tail = "\r--- Dovrecal v2.01\r * Origin: " + DEFAULT_ORIGIN + " (1:234/56.0)\r\r\n";
  std::string body = textOf(file.substr(190));
  // The text is cut, never the ending: tear line, origin and the closing zero are whole. The 42
  // bytes beside the tail are the last centred line, 41 bytes and also whole, and that zero.
  EXPECT_EQ(std::string(39, ' ') + "x\r" + tail + std::string(1, '\0'),
            body.substr(body.size() - tail.size() - 42));
}

// The name SCAN would give a message is taken (the high-water message of
// an area of type 3, whose starting mark is 0; a directory; a link that
// leads nowhere), in SCAN's own spelling or in another case, which DOS
// takes for the same name: the message takes the next free number, nothing
// is reported, and no entry is replaced or made beside one of its name.
TEST(ScanNumbers, ANameThatIsTakenGivesTheMessageTheNextFreeNumber) {
  struct Case {
    const char* name;
    int16_t type;
    bool lowerNames;  // TALVENOR_NAMES=lower
    std::vector<const char*> files, directories;
    std::vector<const char*> exports;  // where One. and Two. go
  };
  // In an area of type 3 the listing passes over 1.MSG, so SCAN starts at number 1 and has to step
  // past it. With the directory 2.MSG as well, "One." is refused 1 and 2 and becomes 3, and "Two."
  // becomes 4.
  for (const Case& c : {
           Case{"1.MSG of type 3", 3, false, {"1.MSG"}, {}, {"2.MSG", "3.MSG"}},
           Case{"1.msg of type 3", 3, false, {"1.msg"}, {}, {"2.MSG", "3.MSG"}},
           Case{"1.MSG of type 3, names in lower case", 3, true, {"1.MSG"}, {}, {"2.msg", "3.msg"}},
           Case{"1.MSG of type 3 and a directory 2.MSG, names in lower case",
                3,
                true,
                {"1.MSG"},
                {"2.MSG"},
                {"3.msg", "4.msg"}},
           Case{"a directory", 2, false, {}, {"1.MSG"}, {"2.MSG", "3.MSG"}},
           Case{"a directory 1.Msg", 2, false, {}, {"1.Msg"}, {"2.MSG", "3.MSG"}},
           Case{"a link to nothing", 2, false, {}, {}, {"2.MSG", "3.MSG"}},
       }) {
    SCOPED_TRACE(c.name);
    DovrecalHome site;
    AreaFixture a;
    a.fileName = "OT";
    a.holdingPath = site.holding("OT");
    a.areaType = c.type;
    site.writeBoards({a});
    std::set<std::string> before;
    for (const char* name : c.files) {
      writeFileBytes(site.holdingFile("OT", name), fidoMessageBytes(FidoFixture{}));
      before.insert(name);
    }
    for (const char* name : c.directories) {
      makeDirectories(site.holdingFile("OT", name));
      before.insert(name);
    }
    // A case without files and directories stands for the link, so a new case with both lists
    // empty would get the link too. It must lead nowhere: a check that followed links would find
    // the name free.
    if (c.files.empty() && c.directories.empty()) {
      ASSERT_EQ(0, symlink("nothing-here", site.holdingFile("OT", "1.MSG").c_str()));
      before.insert("1.MSG");
    }
    BaseBuilder base;
    base.add({"One."}, 0x01);
    base.add({"Two."}, 0x01);
    writeFileBytes(site.file("MSGS/OT.BRD"), base.brd);
    writeFileBytes(site.file("MSGS/OT.MIX"), base.mix);
    std::vector<std::pair<std::string, std::string>> env;
    if (c.lowerNames) env.emplace_back("TALVENOR_NAMES", "lower");

    BinaryResult result = site.run({"SCAN"}, env);
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_THAT(result.out, Not(HasSubstr("Could not create")));
    EXPECT_THAT(result.out, HasSubstr("Outbound: 2 of 2 messages"));
    std::string markName = c.lowerNames ? "hi-water.mrk" : "HI-WATER.MRK";
    std::set<std::string> after = before;
    after.insert({c.exports[0], c.exports[1], markName});
    // Comparing whole sets of names, spelling included, shows an entry that was lost as well as
    // one made beside another in a different case.
    EXPECT_EQ(after, entryNames(site.file("MAIL/OT")));
    // The reads below need the expected files, so a case that failed here gives way to the next
    // one.
    if (after != entryNames(site.file("MAIL/OT"))) continue;
    EXPECT_THAT(textOf(readFileBytes(site.holdingFile("OT", c.exports[0]))), HasSubstr("One."));
    EXPECT_THAT(textOf(readFileBytes(site.holdingFile("OT", c.exports[1]))), HasSubstr("Two."));
    Bytes mark = readFileBytes(site.holdingFile("OT", markName));
    // atoi stops at the dot, so "3.MSG" gives 3, and the mark file is the two bytes 03 00.
    EXPECT_EQ((Bytes{static_cast<uint8_t>(std::atoi(c.exports[1])), 0}), mark);
    Bytes mix = readFileBytes(site.file("MSGS/OT.MIX"));
    // The live bit is left out of the comparison, since what becomes of it depends on the area and
    // not on the number given.
    EXPECT_EQ(0x80, mix[21] & 0x80);  // sent
    EXPECT_EQ(0x80, mix[26 + 21] & 0x80);
    for (const char* name : c.files)
      EXPECT_EQ(fidoMessageBytes(FidoFixture{}), readFileBytes(site.holdingFile("OT", name)));

    BinaryResult again = site.run({"SCAN"}, env);
    EXPECT_THAT(again.out, HasSubstr("Outbound: 0 of 2 messages"));
    EXPECT_EQ(after, entryNames(site.file("MAIL/OT")));
  }
}

TEST_F(ScanTest, AFaultInTheMiddleOfAnAreaKeepsItsOwnLineOnTheConsole) {
  site.writeBoards({area("GROUP", 2), area("OTHER", 2)});
  BaseBuilder base;
  // The first record's header lies past the end of the .BRD.
  base.mix += indexRecordBytes(5000, 2, POSTED, 0x01);
  // The record before it added nothing to the .BRD, so this message's header is at offset 0 and
  // can be read although it is second in the index.
  base.add({"Next."}, 0x01);
  writeBase("GROUP", base);
  BinaryResult normal = scan();
  // The fault ends the row that showed the progress, so the area line is begun again for its
  // totals. The scan goes on after the fault, and the failed record still counts as examined: 1 of
  // 2.
  EXPECT_THAT(normal.out, HasSubstr("\nArea: GROUP     Type: XMail      Outbound: #1 --> 1.MSG\n"
                                    "  -   Error occurred while reading GROUP.BRD   -\n"
                                    "Area: GROUP     Type: XMail      Outbound: 1 of 2 messages\n"
                                    "Area: OTHER     Type: XMail      Outbound: 0 of 0 messages\n"
                                    "\nOutbound totals: 1 of 2 scanned messages\n"));

  // Quiet: the fault line is ended, and the totals follow on a line of
  // their own.
  writeFileBytes(site.file("MSGS/GROUP.MIX"), base.mix);
  // The failed record had used up number 1, so "Next." went out as 2.MSG. With that file gone and
  // the old index back, the quiet run has the same two records to send.
  std::remove(site.holdingFile("GROUP", "2.MSG").c_str());
  BinaryResult quiet = scan({"SCAN", "-Q"});
  EXPECT_THAT(quiet.out, HasSubstr("Scanning for outbound messages...\n\n"
                                   "  -   Error occurred while reading GROUP.BRD   -\n"
                                   "Outbound totals: 1 of 2 scanned messages\n"));
}

// The message is built from the base before any file is created, so a header that cannot be read
// leaves nothing to remove.
TEST_F(ScanTest, AHeaderThatCannotBeReadLeavesNoFileAndItsRecordUnmarked) {
  site.writeBoards({area("GROUP", 2)});
  BaseBuilder base;
  base.add({"Next."}, 0x01);
  // A second index record whose header lies past the end of the .BRD.
  base.mix += indexRecordBytes(static_cast<uint32_t>(base.brd.size() + 5000), 2, POSTED, 0x01);
  writeBase("GROUP", base);

  BinaryResult result = scan();
  EXPECT_THAT(result.out, HasSubstr("Error occurred while reading GROUP.BRD"));
  EXPECT_THAT(site.log(), HasSubstr("Error occurred while reading GROUP.BRD"));
  EXPECT_THAT(result.out, HasSubstr("Outbound: 1 of 2 messages"));
  EXPECT_THAT(textOf(exported("GROUP", 1)), HasSubstr("Next."));
  EXPECT_FALSE(fileExists(site.holdingFile("GROUP", "2.MSG")));
  Bytes mix = readFileBytes(site.file("MSGS/GROUP.MIX"));
  EXPECT_EQ(0x80, mix[21]);
  EXPECT_EQ(0x01, mix[26 + 21]);  // still to be sent
  // Number 2 was tried, but the mark follows the last export that succeeded.
  EXPECT_EQ(1, site.mark("GROUP"));
}

TEST_F(ScanTest, ABaseThatCannotBeOpenedStillSavesTheMark) {
  site.writeBoards({area("GROUP", 2)});
  site.writeMessage("GROUP", 4, FidoFixture{});
  // A directory in place of the index makes opening the base fail, whatever rights the test runs
  // with.
  makeDirectories(site.file("MSGS/GROUP.MIX"));
  BinaryResult result = scan();
  EXPECT_THAT(result.out, HasSubstr("Outbound: 0 of 0 messages"));
  // The holding directory could be listed, so the mark still moves to its highest file, 4.MSG.
  EXPECT_EQ(4, site.mark("GROUP"));
}

TEST_F(ScanTest, RecordsWithHeaderOffsetZeroAndNoStatusAreExaminedOnly) {
  site.writeBoards({area("GROUP", 2)});
  BaseBuilder base;
  // The first message's header offset is 0 and so is its status, yet this is no free slot: it
  // counts among the 2 examined and takes no number, which leaves 1.MSG to "New".
  base.add({"Old"}, 0x00);
  base.add({"New"}, 0x01);
  writeBase("GROUP", base);
  EXPECT_THAT(scan().out, HasSubstr("Outbound: 1 of 2 messages"));
  EXPECT_THAT(textOf(exported("GROUP", 1)), HasSubstr("New"));
}

TEST_F(ScanTest, ScanCommandsRunOnActivityOrWhenForced) {
  // Each command prints a word of its own, which reaches the output captured from the run and so
  // proves that the command ran.
  site.writeConfig(
      "ECHO_SCAN echo echo-scan-ran\r\nGROUP_SCAN echo group-scan-ran\r\n"
      "GROUP_PACK echo group-pack-ran\r\n");
  site.writeBoards({area("ECHO", 1), area("GROUP", 2)});
  // No area has a file or a message yet, so nothing but the options can start a command. -F stands
  // in for activity, -E and -G narrow it to one kind, and -S silences all three. The pack command
  // needs PACK alone, not activity, but -E shuts it out.
  struct {
    std::vector<std::string> args;
    bool echo, group, pack;
  } quietNight[] = {
      {{"SCAN"}, false, false, false},
      {{"SCAN", "-F"}, true, true, false},
      {{"SCAN", "-F", "-E"}, true, false, false},
      {{"SCAN", "-F", "-G"}, false, true, false},
      {{"PACK"}, false, false, true},
      {{"PACK", "-E"}, false, false, false},
      {{"SCAN", "-F", "-S"}, false, false, false},
  };
  for (const auto& c : quietNight) {
    BinaryResult result = scan(c.args);
    std::string name = c.args.size() > 1 ? c.args.back() : c.args[0];
    EXPECT_EQ(c.echo, result.out.find("echo-scan-ran") != std::string::npos) << name;
    EXPECT_EQ(c.group, result.out.find("group-scan-ran") != std::string::npos) << name;
    EXPECT_EQ(c.pack, result.out.find("group-pack-ran") != std::string::npos) << name;
  }
  // Files in an EchoMail holding directory (1.MSG aside) are echo activity.
  site.writeMessage("ECHO", 1, FidoFixture{});
  EXPECT_THAT(scan().out, Not(HasSubstr("echo-scan-ran")));
  // Any number above 1 will do: a file already waiting counts as activity even when the scan
  // exports nothing.
  site.writeMessage("ECHO", 2, FidoFixture{});
  BinaryResult echo = scan();
  EXPECT_THAT(echo.out, HasSubstr("echo-scan-ran"));
  EXPECT_THAT(echo.out, Not(HasSubstr("group-scan-ran")));
  // A sendable message in the XMail base is group activity.
  BaseBuilder base;
  base.add({"Out"}, 0x01);
  // The group command now runs without -F, because the sendable record itself sets the group
  // activity.
  writeBase("GROUP", base);
  EXPECT_THAT(scan().out, HasSubstr("group-scan-ran"));
  EXPECT_THAT(site.log(), HasSubstr("Execute: echo group-scan-ran"));
}

}  // namespace
