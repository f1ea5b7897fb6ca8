// Two FidoNet nodes on one machine, each a Talvenor BBS with DOVRECAL,
// CrashMail as the echo utility and binkd as the mailer, linked over
// 127.0.0.1: a message written on one board reaches the other board's base
// through a real binkp session, a reply finds its way back, and the next
// nights send nothing twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/boards.h"
#include "datafiles/bytes.h"
#include "datafiles/message_base.h"
#include "testsupport/base_fixture.h"
#include "testsupport/binkd_peer.h"
#include "testsupport/crashmail_peer.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/fido_packet.h"
#include "testsupport/stored_expectations.h"
#include "testsupport/stored_messages.h"

namespace {

const FidoAddress NODE_A{2, 250, 1, 0};
const FidoAddress NODE_B{2, 250, 2, 0};

using BaseMessage = StoredMessage;

bool hasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

std::vector<std::string> filesIn(const std::string& hostPath) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostPath))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The host path of a file in a directory, its name matched without regard
// to case (a base that DOVRECAL created under TALVENOR_NAMES=lower is
// general.brd); the upper-case name when there is none.
std::string caseBlind(const std::string& directory, const std::string& name) {
  auto same = [](char x, char y) { return std::tolower(x) == std::tolower(y); };
  for (const std::string& entry : filesIn(directory))
    if (std::equal(entry.begin(), entry.end(), name.begin(), name.end(), same))
      return directory + "/" + entry;
  return directory + "/" + name;
}

// One node: a BBS installation in its own scratch directory (drive C:),
// with CrashMail in C:\FIDO and binkd beside it.
struct Node {
  DovrecalHome site;
  CrashmailPeer crashmail;
  BinkdNode binkd;
  std::string lastNight;

  void setUp(const FidoAddress& self, const FidoAddress& link, const std::string& name) {
    site.writeNetwork(static_cast<int16_t>(self.zone), static_cast<int16_t>(self.net),
                      static_cast<int16_t>(self.node), static_cast<int16_t>(self.point), name);
    AreaFixture general;
    general.holdingPath = site.holding("GENERAL");
    general.nextSerial = 1;
    // SEEN-BY hidden, kludges shown: the base then shows the MSGID.
    general.textFlags = TF_HIDE_SEENBY;
    site.writeBoards({general});

    crashmail.root = site.scratch().file("FIDO");
    crashmail.aka = self;
    crashmail.link = link;
    crashmail.areaPath = site.file("MAIL/GENERAL");
    setUpCrashmail(crashmail);
    site.writeConfig("ECHO_TOSS " + crashmailCommand("../FIDO/crashmail.prefs", "TOSS") +
                     "\nECHO_SCAN " + crashmailCommand("../FIDO/crashmail.prefs", "SCAN") + "\n");

    binkd.root = crashmail.root;
    binkd.address = self;
    binkd.sysname = name;
    binkd.inbound = crashmailInbound(crashmail);
    binkd.outbound = crashmailOutbound(crashmail);
  }

  // A message a user writes on the board: live, waiting to be sent. It
  // takes the first free index slot or goes at the end, as the BBS does.
  void write(const std::string& from, const std::string& to, const std::string& subject,
             const std::vector<std::string>& lines) {
    std::string brdPath = caseBlind(site.file("MSGS"), "GENERAL.BRD");
    std::string mixPath = caseBlind(site.file("MSGS"), "GENERAL.MIX");
    Bytes brd, mix;
    if (fileExists(brdPath)) brd = readFileBytes(brdPath);
    if (fileExists(mixPath)) mix = readFileBytes(mixPath);
    Bytes text;
    for (const std::string& line : lines) text += lineRecordBytes(line);
    BaseMessageFixture header;
    header.fromName1 = header.fromName2 = header.fromName3 = from;
    header.toName1 = to;
    header.subject = subject;
    header.textOffset = static_cast<uint32_t>(brd.size() + MESSAGE_HEADER_SIZE);
    header.textLength = static_cast<uint32_t>(text.size());
    Bytes index = indexRecordBytes(static_cast<uint32_t>(brd.size()), 0,
                                   dosDateTime(1996, 2, 4, 20, 15, 0), MIX_LIVE);
    brd += baseHeaderBytes(header) + text;
    size_t slot = 0;
    while (slot + INDEX_RECORD_SIZE <= mix.size() &&
           getUnsignedLong(mix.data() + slot, INDEX_HEADER_OFFSET) != FREE_SLOT)
      slot += INDEX_RECORD_SIZE;
    if (slot + INDEX_RECORD_SIZE <= mix.size())
      std::copy(index.begin(), index.end(), mix.begin() + static_cast<long>(slot));
    else
      mix += index;
    writeFileBytes(brdPath, brd);
    writeFileBytes(mixPath, mix);
  }

  // The night's `dovrecal ALL`, with CrashMail inside it. Its console and
  // both logs are kept for a failure's message.
  void night() {
    BinaryResult run = site.run({"ALL"}, {{"TALVENOR_NAMES", "lower"}});
    lastNight = run.out + run.err;
    EXPECT_EQ(0, run.exitCode) << diagnostics();
  }

  std::string diagnostics() const {
    std::string crashmailLog = crashmail.root + "/crashmail.log";
    std::string dovrecalLog = site.file("dovrecal.log");
    return "--- " + binkd.sysname + ", last night's console:\n" + lastNight +
           "--- crashmail.log:\n" +
           (fileExists(crashmailLog) ? readFileText(crashmailLog) : std::string()) +
           "--- dovrecal.log:\n" +
           (fileExists(dovrecalLog) ? readFileText(dovrecalLog) : std::string());
  }

  std::vector<BaseMessage> base() const {
    std::string mixPath = caseBlind(site.file("MSGS"), "GENERAL.MIX");
    if (!fileExists(mixPath)) return {};
    return readBase(readFileBytes(caseBlind(site.file("MSGS"), "GENERAL.BRD")),
                    readFileBytes(mixPath));
  }

  // The packets CrashMail left for the link, parsed.
  std::vector<Packet> waitingForLink() const { return packetsForLink(crashmail); }
};

class TwoNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!crashmailInstalled())
      GTEST_SKIP() << CRASHMAIL_PROGRAM << " is not installed (Debian package crashmail)";
    if (!binkdInstalled())
      GTEST_SKIP() << BINKD_PROGRAM << " is not installed (Debian package binkd)";
    a_.setUp(NODE_A, NODE_B, "Harbour BBS");
    b_.setUp(NODE_B, NODE_A, "Hilltop BBS");
  }

  // Node A calls node B, as A's mailer does after A's night.
  void session() {
    BinkdSession call = binkdSession(a_.binkd, b_.binkd);
    ASSERT_TRUE(call.connected) << call.callerLog;
    EXPECT_EQ(0, call.callerExit) << "--- caller:\n" << call.callerLog;
    EXPECT_EQ(0, call.answererExit) << "--- answerer:\n" << call.answererLog;
  }

  Node a_, b_;
};

TEST_F(TwoNodes, AMessageCrossesToTheOtherBoardAndTheReplyComesBackOnce) {
  a_.write("Sysop Sam", "All", "Welcome to GENERAL",
           {"The echo is linked to Hilltop from tonight.", "", "Sam"});
  a_.night();
  std::vector<Packet> outgoing = a_.waitingForLink();
  ASSERT_EQ(1u, outgoing.size()) << a_.diagnostics();
  ASSERT_EQ(1u, outgoing[0].messages.size());

  ASSERT_NO_FATAL_FAILURE(session());
  // The packet went over: A's outbound holds nothing more for B.
  EXPECT_TRUE(a_.waitingForLink().empty());
  EXPECT_EQ(1u, filesIn(b_.binkd.inbound).size());

  b_.night();
  EXPECT_TRUE(filesIn(b_.binkd.inbound).empty());
  std::vector<BaseMessage> onB = b_.base();
  ASSERT_EQ(1u, onB.size()) << b_.diagnostics();
  EXPECT_EQ("Sysop Sam", onB[0].from);
  EXPECT_EQ("All", onB[0].to);
  EXPECT_EQ("Welcome to GENERAL", onB[0].subject);
  EXPECT_TRUE(hasLine(onB[0].lines, "The echo is linked to Hilltop from tonight."));
  EXPECT_TRUE(hasLine(onB[0].lines, "Sam"));
  EXPECT_TRUE(hasLineStarting(onB[0].lines, ">MSGID: 2:250/1.0 "));
  EXPECT_TRUE(hasLineStarting(onB[0].lines, "--- Dovrecal v"));
  EXPECT_TRUE(hasLine(onB[0].lines, " * Origin: Harbour BBS (2:250/1.0)"));
  for (const std::string& line : onB[0].lines) EXPECT_NE(0, line.rfind("SEEN-BY", 0)) << line;
  // A tossed message is not sent on: nothing waits for A yet.
  EXPECT_TRUE(b_.waitingForLink().empty());

  // A user on B answers; B's next night packs only the answer.
  b_.write("Rita Bell", "Sysop Sam", "Re: Welcome to GENERAL",
           {"Glad to have you in the echo.", "", "Rita"});
  b_.night();
  std::vector<Packet> reply = b_.waitingForLink();
  ASSERT_EQ(1u, reply.size()) << b_.diagnostics();
  ASSERT_EQ(1u, reply[0].messages.size());
  EXPECT_EQ("Re: Welcome to GENERAL", reply[0].messages[0].subject);

  // A's second night sends nothing; the call brings B's answer.
  a_.night();
  EXPECT_TRUE(a_.waitingForLink().empty());
  ASSERT_NO_FATAL_FAILURE(session());
  EXPECT_TRUE(b_.waitingForLink().empty());
  EXPECT_TRUE(filesIn(b_.binkd.inbound).empty());
  ASSERT_EQ(1u, filesIn(a_.binkd.inbound).size());
  a_.night();

  std::vector<BaseMessage> onA = a_.base();
  ASSERT_EQ(2u, onA.size()) << a_.diagnostics();
  EXPECT_EQ("Welcome to GENERAL", onA[0].subject);
  EXPECT_EQ("Rita Bell", onA[1].from);
  EXPECT_EQ("Sysop Sam", onA[1].to);
  EXPECT_EQ("Re: Welcome to GENERAL", onA[1].subject);
  EXPECT_TRUE(hasLine(onA[1].lines, "Glad to have you in the echo."));
  EXPECT_TRUE(hasLineStarting(onA[1].lines, ">MSGID: 2:250/2.0 "));
  EXPECT_TRUE(hasLineStarting(onA[1].lines, "--- Dovrecal v"));
  EXPECT_TRUE(hasLine(onA[1].lines, " * Origin: Hilltop BBS (2:250/2.0)"));
  EXPECT_TRUE(a_.waitingForLink().empty());

  // One more night and call on each side: nothing travels, nothing doubles.
  ASSERT_NO_FATAL_FAILURE(session());
  EXPECT_TRUE(filesIn(a_.binkd.inbound).empty());
  EXPECT_TRUE(filesIn(b_.binkd.inbound).empty());
  b_.night();
  a_.night();
  EXPECT_EQ(2u, b_.base().size());
  EXPECT_EQ(2u, a_.base().size());
  EXPECT_TRUE(a_.waitingForLink().empty());
  EXPECT_TRUE(b_.waitingForLink().empty());
}

// A notice the sysop posts from cron with talvenor-base: A's night sends
// it, binkd carries it, B's night tosses it; talvenor-base then lists it
// as sent on A and as received on B.
TEST_F(TwoNodes, AMessagePostedWithTalvenorBaseCrossesAndIsTossedThere) {
  BinaryResult post = runBaseBinary(
      a_.site, {"post", "GENERAL", "--from", "Sysop Sam", "--subject", "Weekly notice"},
      "The board is down on Sunday from 9 to 11.\n\nSam\n");
  ASSERT_EQ(0, post.exitCode) << post.err;
  a_.night();
  std::vector<Packet> outgoing = a_.waitingForLink();
  ASSERT_EQ(1u, outgoing.size()) << a_.diagnostics();
  ASSERT_EQ(1u, outgoing[0].messages.size());
  EXPECT_EQ("Weekly notice", outgoing[0].messages[0].subject);

  ASSERT_NO_FATAL_FAILURE(session());
  b_.night();
  std::vector<BaseMessage> onB = b_.base();
  ASSERT_EQ(1u, onB.size()) << b_.diagnostics();
  EXPECT_EQ("Sysop Sam", onB[0].from);
  EXPECT_EQ("All", onB[0].to);
  EXPECT_EQ("Weekly notice", onB[0].subject);
  EXPECT_TRUE(hasLine(onB[0].lines, "The board is down on Sunday from 9 to 11."));
  EXPECT_TRUE(hasLineStarting(onB[0].lines, ">MSGID: 2:250/1.0 "));
  EXPECT_TRUE(hasLine(onB[0].lines, " * Origin: Harbour BBS (2:250/1.0)"));

  BinaryResult sent = runBaseBinary(a_.site, {"list", "GENERAL"});
  EXPECT_NE(sent.out.find("  sent      Sysop Sam "), std::string::npos) << sent.out;
  BinaryResult received = runBaseBinary(b_.site, {"list", "GENERAL"});
  EXPECT_NE(received.out.find("  received  Sysop Sam "), std::string::npos) << received.out;
  EXPECT_EQ(0, runBaseBinary(b_.site, {"check"}).exitCode);
}

}  // namespace
