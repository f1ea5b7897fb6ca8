// DOVRECAL beside a real echo utility, CrashMail II, as a sysop runs them:
// DOVRECAL.CFG runs CrashMail's TOSS as ECHO_TOSS and its SCAN as
// ECHO_SCAN, and `dovrecal ALL` carries the link's packets into the base
// and the base's new messages out to the link, with nothing between the two
// programs but the holding directory of *.msg files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "datafiles/message_base.h"
#include "testsupport/crashmail_peer.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/fido_packet.h"
#include "testsupport/stored_expectations.h"
#include "testsupport/stored_messages.h"

namespace {

const FidoAddress OUR_NODE{2, 250, 1, 0};
const FidoAddress LINK{2, 250, 2, 0};

using BaseMessage = StoredMessage;

PackedMessage fromLink(const std::string& from, const std::string& to, const std::string& subject,
                       uint32_t serial, const std::vector<std::string>& lines) {
  PackedMessage message;
  message.origNode = LINK.node;
  message.origNet = LINK.net;
  message.destNode = OUR_NODE.node;
  message.destNet = OUR_NODE.net;
  message.dateTime = "04 Feb 96  21:30:00";
  message.from = from;
  message.to = to;
  message.subject = subject;
  EchoText echo;
  echo.origin = LINK;
  echo.serial = serial;
  echo.lines = lines;
  echo.originText = "Link Station";
  echo.seenBy = "250/1 2";
  echo.path = "250/2";
  message.text = echoMessageText(echo);
  return message;
}

Bytes linkPacket(const std::vector<PackedMessage>& messages) {
  Packet packet;
  packet.from = LINK;
  packet.to = OUR_NODE;
  packet.messages = messages;
  return packetBytes(packet);
}

std::vector<std::string> directoryNames(const std::string& hostPath) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostPath))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class CrashmailInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!crashmailInstalled())
      GTEST_SKIP() << CRASHMAIL_PROGRAM << " is not installed (Debian package crashmail)";

    site_.writeNetwork(2, 250, 1, 0, "Talvenor Test BBS");
    AreaFixture general;
    general.holdingPath = site_.holding("GENERAL");  // the DOS path of BBS/MAIL/GENERAL
    general.nextSerial = 1;
    site_.writeBoards({general});

    peer_.root = site_.scratch().file("FIDO");
    peer_.aka = OUR_NODE;
    peer_.link = LINK;
    peer_.areaTag = "GENERAL";
    peer_.areaPath = site_.file("MAIL/GENERAL");
    setUpCrashmail(peer_);

    // DOVRECAL runs the commands in the BBS home, beside FIDO.
    tossCommand_ = crashmailCommand("../FIDO/crashmail.prefs", "TOSS");
    scanCommand_ = crashmailCommand("../FIDO/crashmail.prefs", "SCAN");
    site_.writeConfig("; the echo utility\nECHO_TOSS " + tossCommand_ + "\nECHO_SCAN " +
                      scanCommand_ + "\n");

    writeWaitingLocalMessage();
  }

  // One message that a user wrote on the BBS: live, not yet exported.
  void writeWaitingLocalMessage() {
    Bytes text = lineRecordBytes("The echo is linked to 2:250/2 from tonight.") +
                 lineRecordBytes("") + lineRecordBytes("Sam");
    BaseMessageFixture header;
    header.fromName1 = header.fromName2 = header.fromName3 = "Sysop Sam";
    header.toName1 = "All";
    header.subject = "Welcome to GENERAL";
    header.textOffset = MESSAGE_HEADER_SIZE;
    header.textLength = static_cast<uint32_t>(text.size());
    writeFileBytes(site_.file("MSGS/GENERAL.BRD"), baseHeaderBytes(header) + text);
    writeFileBytes(site_.file("MSGS/GENERAL.MIX"),
                   indexRecordBytes(0, 0, dosDateTime(1996, 2, 4, 20, 15, 0), MIX_LIVE));
  }

  BinaryResult night(bool lowerCaseNames = true,
                     const std::vector<std::string>& functions = {"ALL"}) {
    std::vector<std::pair<std::string, std::string>> env;
    if (lowerCaseNames) env.emplace_back("TALVENOR_NAMES", "lower");
    BinaryResult result = site_.run(functions, env);
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    return result;
  }

  std::vector<BaseMessage> base() const {
    return readBase(site_.base("GENERAL", "BRD"), site_.base("GENERAL", "MIX"));
  }

  // DOVRECAL.LOG, under the name DOVRECAL gave it.
  std::string dovrecalLog() const {
    for (const char* name : {"dovrecal.log", "DOVRECAL.LOG"})
      if (fileExists(site_.file(name))) return readFileText(site_.file(name));
    return std::string();
  }

  std::string diagnostics(const BinaryResult& run) const {
    std::string log = peer_.root + "/crashmail.log";
    return "--- dovrecal and crashmail console:\n" + run.out + run.err + "--- crashmail.log:\n" +
           (fileExists(log) ? readFileText(log) : std::string()) + "--- DOVRECAL.LOG:\n" +
           dovrecalLog();
  }

  DovrecalHome site_;
  CrashmailPeer peer_;
  std::string tossCommand_, scanCommand_;
};

TEST_F(CrashmailInterop, ANightCarriesTheLinksPacketInAndTheLocalMessageOutOnce) {
  deliverPacket(
      peer_, "0000beef.pkt",
      linkPacket({
          fromLink("Anna Lindqvist", "All", "Back on line", 0x31000001,
                   {"Hello all, the link is up again.", "See you in the echo."}),
          fromLink("Bob Hart", "Sysop Sam", "Re: Welcome to GENERAL", 0x31000002,
                   {"Thanks for the new area."}),
          fromLink("Carl Mo", "All", "Meeting", 0x31000003, {"Meeting on Friday at eight."}),
      }));

  BinaryResult first = night();
  SCOPED_TRACE(diagnostics(first));

  // CrashMail took the packet; its three messages are in the base behind
  // the local one, texts intact, kludges and SEEN-BY hidden as the area says.
  EXPECT_EQ(std::vector<std::string>{}, directoryNames(crashmailInbound(peer_)));
  std::vector<BaseMessage> messages = base();
  ASSERT_EQ(4u, messages.size());
  EXPECT_EQ("Anna Lindqvist", messages[1].from);
  EXPECT_EQ("Back on line", messages[1].subject);
  EXPECT_EQ("Hello all, the link is up again.", messages[1].lines.at(0));
  EXPECT_EQ("See you in the echo.", messages[1].lines.at(1));
  EXPECT_TRUE(hasLine(messages[1].lines, " * Origin: Link Station (2:250/2.0)"));
  EXPECT_EQ("Bob Hart", messages[2].from);
  EXPECT_EQ("Sysop Sam", messages[2].to);
  EXPECT_EQ("Thanks for the new area.", messages[2].lines.at(0));
  EXPECT_EQ("Carl Mo", messages[3].from);
  EXPECT_EQ("Meeting on Friday at eight.", messages[3].lines.at(0));
  for (const BaseMessage& message : messages) {
    for (const std::string& line : message.lines) {
      EXPECT_NE(0, line.rfind("SEEN-BY", 0)) << line;
      EXPECT_NE(0, line.rfind(">PATH", 0)) << line;
    }
  }

  // The local message went to the link in one packet, and is marked sent.
  EXPECT_EQ(MIX_LIVE | MIX_DONE, messages[0].status);
  std::vector<Packet> packets = packetsForLink(peer_);
  ASSERT_EQ(1u, packets.size());
  EXPECT_EQ(LINK, packets[0].to);
  EXPECT_EQ(OUR_NODE, packets[0].from);
  ASSERT_EQ(1u, packets[0].messages.size());
  const PackedMessage& out = packets[0].messages[0];
  EXPECT_EQ("Sysop Sam", out.from);
  EXPECT_EQ("All", out.to);
  EXPECT_EQ("Welcome to GENERAL", out.subject);
  std::vector<std::string> lines = textLines(out.text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("AREA:GENERAL", lines[0]);
  EXPECT_TRUE(hasLine(lines, "The echo is linked to 2:250/2 from tonight."));
  EXPECT_TRUE(hasLine(lines, "Sam"));
  EXPECT_TRUE(hasLine(lines, " * Origin: Talvenor Test BBS (2:250/1.0)"));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("\x01MSGID: 2:250/1.0 ", 0) == 0;
  }));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("SEEN-BY: ", 0) == 0 && line.find("250/1 2") != std::string::npos;
  }));

  // PURGE left only the high-water message, both marks at 1, and every file
  // DOVRECAL made in the directory carries a lower-case name.
  EXPECT_EQ((std::vector<std::string>{"1.msg", "hi-water.mrk"}), directoryNames(peer_.areaPath));
  Bytes highWater = readFileBytes(peer_.areaPath + "/1.msg");
  ASSERT_GE(highWater.size(), 190u);
  EXPECT_EQ(1, getWord(highWater.data(), 184));  // replyTo: CrashMail's mark
  EXPECT_EQ(Bytes({1, 0}), readFileBytes(peer_.areaPath + "/hi-water.mrk"));

  // The second night brings one new message. CrashMail's SCAN runs again
  // (the holding directory held a message), yet nothing goes out twice and
  // nothing is tossed twice.
  std::vector<std::string> outboundAfterFirst = outboundFiles(peer_);
  deliverPacket(peer_, "0000cafe.pkt",
                linkPacket({fromLink("Dora Quist", "All", "Friday", 0x31000004,
                                     {"Count me in for Friday."})}));
  BinaryResult second = night();
  SCOPED_TRACE(diagnostics(second));

  messages = base();
  ASSERT_EQ(5u, messages.size());
  EXPECT_EQ("Dora Quist", messages[4].from);
  EXPECT_EQ("Count me in for Friday.", messages[4].lines.at(0));
  EXPECT_EQ(2u, occurrences(dovrecalLog(), "Execute: " + scanCommand_));
  EXPECT_EQ(outboundAfterFirst, outboundFiles(peer_));
  packets = packetsForLink(peer_);
  ASSERT_EQ(1u, packets.size());
  EXPECT_EQ(1u, packets[0].messages.size());

  // A third night with no mail at all changes nothing.
  BinaryResult third = night();
  SCOPED_TRACE(diagnostics(third));
  EXPECT_EQ(5u, base().size());
  EXPECT_EQ(outboundAfterFirst, outboundFiles(peer_));
}

// A SCAN by hand while the link's messages, tossed by CrashMail into the
// holding directory, still wait for DOVRECAL's TOSS: CrashMail packs the
// local message, and the night that follows stores the three waiting
// messages and not the export, each once.
TEST_F(CrashmailInterop, AScanByHandBeforeTheNightStrandsNoInboundAndSendsOnce) {
  deliverPacket(peer_, "0000beef.pkt",
                linkPacket({
                    fromLink("Anna Lindqvist", "All", "Back on line", 0x31000001, {"Hello all."}),
                    fromLink("Bob Hart", "All", "Second", 0x31000002, {"The second one."}),
                    fromLink("Carl Mo", "All", "Third", 0x31000003, {"The third one."}),
                }));
  // The mailer's own script tosses the packet, outside DOVRECAL.
  ASSERT_EQ(0, std::system(crashmailCommand(crashmailPrefsPath(peer_), "TOSS").c_str()));
  ASSERT_TRUE(fileExists(peer_.areaPath + "/4.msg"));

  BinaryResult scan = night(true, {"SCAN"});
  SCOPED_TRACE(diagnostics(scan));
  std::vector<Packet> packets = packetsForLink(peer_);
  ASSERT_EQ(1u, packets.size());
  ASSERT_EQ(1u, packets[0].messages.size());
  EXPECT_EQ("Welcome to GENERAL", packets[0].messages[0].subject);

  BinaryResult all = night();
  SCOPED_TRACE(diagnostics(all));
  std::vector<BaseMessage> messages = base();
  ASSERT_EQ(4u, messages.size());
  EXPECT_EQ("Welcome to GENERAL", messages[0].subject);
  EXPECT_EQ("Back on line", messages[1].subject);
  EXPECT_EQ("Second", messages[2].subject);
  EXPECT_EQ("Third", messages[3].subject);
  EXPECT_EQ(1u, packetsForLink(peer_).size());
  EXPECT_EQ((std::vector<std::string>{"1.msg", "hi-water.mrk"}), directoryNames(peer_.areaPath));
}

// Why TALVENOR_NAMES=lower is part of the setup: CrashMail on Linux opens
// only lower-case *.msg names. An upper-case 2.MSG from DOVRECAL is never
// packed, yet CrashMail's high-water mark moves past it, so no later scan
// looks at it again: the message is lost without a word from either
// program (and ALL's PURGE then deletes the file).
TEST_F(CrashmailInterop, WithoutLowerCaseNamesCrashmailNeverPacksTheLocalMessage) {
  BinaryResult run = night(/*lowerCaseNames=*/false, {"TOSS", "SCAN"});
  SCOPED_TRACE(diagnostics(run));

  std::vector<BaseMessage> messages = base();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(MIX_LIVE | MIX_DONE, messages[0].status);  // DOVRECAL did export it
  EXPECT_EQ((std::vector<std::string>{"1.msg", "2.MSG", "HI-WATER.MRK"}),
            directoryNames(peer_.areaPath));
  EXPECT_TRUE(packetsForLink(peer_).empty());
  Bytes highWater = readFileBytes(peer_.areaPath + "/1.msg");
  ASSERT_GE(highWater.size(), 190u);
  EXPECT_EQ(2, getWord(highWater.data(), 184));  // CrashMail's mark: past 2.MSG
}

}  // namespace
