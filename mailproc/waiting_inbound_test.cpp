// SCAN run on its own while inbound *.MSG wait to be tossed, end to end:
// the built dovrecal in a BBS home. The next TOSS stores every message
// that waited and none of our own exports, whatever came between (another
// SCAN, the mailer's next files, an echo utility that marks the exports
// sent or takes them away, PURGE); RESET still takes the files there as
// dealt with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"
#include "testsupport/stored_messages.h"

namespace {

using ::testing::HasSubstr;

// A local message of the base, live and not yet sent, with one line.
void addLocal(Bytes& brd, Bytes& mix, const std::string& line) {
  Bytes text = lineRecordBytes(line);
  BaseMessageFixture header;
  header.subject = "Local";
  header.textOffset = static_cast<uint32_t>(brd.size() + 333);
  header.textLength = static_cast<uint32_t>(text.size());
  mix += indexRecordBytes(static_cast<uint32_t>(brd.size()), 1, dosDateTime(1996, 2, 4, 20, 0, 0),
                          0x01);
  brd += baseHeaderBytes(header) + text;
}

struct Area {
  explicit Area(int16_t type) {
    AreaFixture area;
    area.fileName = "GROUP";
    area.holdingPath = site.holding("GROUP");
    area.areaType = type;
    site.writeBoards({area});
  }
  void inbound(int number) {
    FidoFixture message;
    message.subject = "Inbound";
    message.body = "Inbound " + std::to_string(number) + "\r";
    site.writeMessage("GROUP", number, message);
  }
  void local(const std::string& line) {
    Bytes brd = site.exists("MSGS/GROUP.BRD") ? site.base("GROUP", "BRD") : Bytes();
    Bytes mix = site.exists("MSGS/GROUP.MIX") ? site.base("GROUP", "MIX") : Bytes();
    addLocal(brd, mix, line);
    writeFileBytes(site.file("MSGS/GROUP.BRD"), brd);
    writeFileBytes(site.file("MSGS/GROUP.MIX"), mix);
  }
  BinaryResult run(const std::string& function) {
    BinaryResult result = site.run({function});
    EXPECT_EQ(0, result.exitCode) << function << "\n" << result.out << result.err;
    return result;
  }
  // The first line of every message of the base, in index order.
  std::vector<std::string> stored() const {
    std::vector<std::string> lines;
    StoredBase base = readStoredBase(site.base("GROUP", "BRD"), site.base("GROUP", "MIX"));
    for (const StoredMessage& message : base.messages)
      lines.push_back(message.lines.empty() ? "" : message.lines[0]);
    return lines;
  }
  std::string file(int number) const {
    return site.holdingFile("GROUP", std::to_string(number) + ".MSG");
  }

  DovrecalHome site;
};

using Lines = std::vector<std::string>;

TEST(WaitingInbound, AfterASCANOnItsOwnTheNextTossStoresWhatWaitedAndNoneOfOurExports) {
  struct Case {
    const char* name;
    int16_t type;
    int firstInbound;                    // inbound firstInbound..5 wait, mark below
    std::function<void(Area&)> between;  // after the first SCAN, before TOSS
    Lines stored;                        // the base after TOSS (the locals first)
  };
  const Lines both = {"Local one", "Local two", "Inbound 1", "Inbound 2",
                      "Inbound 3", "Inbound 4", "Inbound 5"};
  std::vector<Case> cases = {
      {"XMail, TOSS next", 2, 1, [](Area&) {}, both},
      {"EchoMail, 1.MSG the high-water message",
       1,
       2,
       [](Area&) {},
       {"Local one", "Local two", "Inbound 2", "Inbound 3", "Inbound 4", "Inbound 5"}},
      {"another SCAN, with a new local message and the mailer's next file",
       2,
       1,
       [](Area& a) {
         a.inbound(8);
         a.local("Local three");
         a.run("SCAN");  // as 9.MSG
       },
       {"Local one", "Local two", "Local three", "Inbound 1", "Inbound 2", "Inbound 3", "Inbound 4",
        "Inbound 5", "Inbound 8"}},
      {"the echo utility marks the exports sent", 2, 1,
       [](Area& a) {
         for (int n : {6, 7}) {
           Bytes bytes = readFileBytes(a.file(n));
           bytes[186] |= 0x08;  // attribute: sent
           bytes[164] = 1;      // timesRead
           writeFileBytes(a.file(n), bytes);
         }
       },
       both},
      {"the echo utility takes 7.MSG away and the mailer writes a new 7.MSG",
       2,
       1,
       [](Area& a) {
         std::remove(a.file(7).c_str());
         a.inbound(7);
       },
       {"Local one", "Local two", "Inbound 1", "Inbound 2", "Inbound 3", "Inbound 4", "Inbound 5",
        "Inbound 7"}},
      {"PURGE", 2, 1, [](Area& a) { a.run("PURGE"); }, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area a(c.type);
    if (c.type == 1) a.site.writeMessage("GROUP", 1, FidoFixture{});  // the high-water message
    for (int n = c.firstInbound; n <= 5; ++n) a.inbound(n);
    a.local("Local one");
    a.local("Local two");

    BinaryResult scan = a.run("SCAN");
    EXPECT_THAT(scan.out, HasSubstr("Outbound: 2 of 2 messages"));
    // The exports lie above the files there, and the mark, as the echo
    // utility and other programs read it, is the last of them.
    EXPECT_THAT(textOf(readFileBytes(a.file(6))), HasSubstr("Local one"));
    EXPECT_THAT(textOf(readFileBytes(a.file(7))), HasSubstr("Local two"));
    EXPECT_EQ(7, a.site.mark("GROUP"));

    c.between(a);
    a.run("TOSS");
    EXPECT_EQ(c.stored, a.stored());
    EXPECT_FALSE(fileExists(a.site.holdingFile("GROUP", "WAITING.MRK")));

    // Nothing twice.
    a.run("TOSS");
    EXPECT_EQ(c.stored, a.stored());
  }
}

// With nothing to send, SCAN still stores the highest number there as the
// mark; what waited below it is still tossed. RESET takes every file there
// as dealt with: nothing is tossed after it.
TEST(WaitingInbound, WithNothingToSendTheMessagesStillWaitAndResetDealsWithThem) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "RESET in between" : "TOSS next");
    Area a(2);
    for (int n = 1; n <= 3; ++n) a.inbound(n);
    a.local("Local one");
    Bytes mix = a.site.base("GROUP", "MIX");
    mix[21] = 0x81;  // sent already
    writeFileBytes(a.site.file("MSGS/GROUP.MIX"), mix);

    a.run("SCAN");
    EXPECT_EQ(3, a.site.mark("GROUP"));
    if (reset) a.run("RESET");
    a.run("TOSS");
    Lines expected = {"Local one"};
    if (!reset) expected.insert(expected.end(), {"Inbound 1", "Inbound 2", "Inbound 3"});
    EXPECT_EQ(expected, a.stored());
    EXPECT_EQ(3, a.site.mark("GROUP"));
  }
}

// SCAN, then the night's ALL: TOSS first stores what waited, SCAN sends
// the new message, PURGE clears the directory; the next night starts clean.
TEST(WaitingInbound, ANightAfterASCANByHandStoresSendsAndPurgesEachOnce) {
  Area a(2);
  for (int n = 1; n <= 5; ++n) a.inbound(n);
  a.local("Local one");
  a.run("SCAN");
  a.local("Local two");
  a.run("ALL");
  EXPECT_EQ((Lines{"Local one", "Local two", "Inbound 1", "Inbound 2", "Inbound 3", "Inbound 4",
                   "Inbound 5"}),
            a.stored());
  EXPECT_FALSE(fileExists(a.file(1)));
  EXPECT_FALSE(fileExists(a.site.holdingFile("GROUP", "WAITING.MRK")));
  a.inbound(1);
  a.run("ALL");
  EXPECT_EQ(8u, a.stored().size());
}

}  // namespace
