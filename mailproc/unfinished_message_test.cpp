// Inbound *.MSG files that are not whole, end to end: the built dovrecal in
// a BBS home with the fixed clock, the files' times set against that
// clock. Shorter than the header, or a text without its zero byte: changed
// a moment ago it waits with the area stopped below it; left so for long it
// is set aside as N.BAD and the area goes on.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/dovrecal_home.h"
#include "testsupport/stored_messages.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The fixed clock of every run (1996-02-05 13:45:30 local time) on the
// host's time line, as the program reads it.
time_t clockSeconds() {
  std::tm local{};
  local.tm_year = 96;
  local.tm_mon = 1;
  local.tm_mday = 5;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 30;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The file's modification time: this many seconds before the clock.
void setAge(const std::string& hostPath, long seconds) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = clockSeconds() - seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(0, utimensat(AT_FDCWD, hostPath.c_str(), times, 0)) << hostPath;
}

constexpr long JUST_NOW = 20;         // seconds: a writer at work
constexpr long TWO_HOURS = 2 * 3600;  // a writer long gone

Bytes wholeMessage(const std::string& body) {
  FidoFixture message;
  message.body = body;
  return fidoMessageBytes(message);
}

// An XMail area GROUP (1.MSG is a message there).
struct GroupHome {
  GroupHome() {
    AreaFixture area;
    area.fileName = "GROUP";
    area.holdingPath = site.holding("GROUP");
    area.areaType = 2;
    site.writeBoards({area});
  }
  // 1.MSG and 3.MSG whole, 2.MSG as given, of that age.
  void writeAround(const Bytes& second, long age) {
    writeFileBytes(site.holdingFile("GROUP", "1.MSG"), wholeMessage("Message 1\r"));
    writeFileBytes(site.holdingFile("GROUP", "2.MSG"), second);
    writeFileBytes(site.holdingFile("GROUP", "3.MSG"), wholeMessage("Message 3\r"));
    for (const char* name : {"1.MSG", "2.MSG", "3.MSG"})
      setAge(site.holdingFile("GROUP", name), age);
  }
  size_t stored() const { return site.base("GROUP", "MIX").size() / 26; }
  std::string brdText() const {
    Bytes brd = site.base("GROUP", "BRD");
    return std::string(brd.begin(), brd.end());
  }

  DovrecalHome site;
};

class UnfinishedMessageTest : public ::testing::Test, public GroupHome {};

Bytes headerAnd(const std::string& text) {
  Bytes bytes = wholeMessage("").substr(0, 190);
  bytes.append(text.begin(), text.end());
  return bytes;
}

TEST(UnfinishedMessage, AFreshOneWaitsWithTheAreaStoppedBelowItAnOldOneIsSetAside) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* why;  // as the console and the log name it
  };
  const std::string longText(20000, 'y');
  std::vector<Case> cases = {
      {"shorter than its header", wholeMessage("Message 2\r").substr(0, 100),
       "is shorter than its header (100 of 190 bytes)"},
      {"empty", Bytes(), "is shorter than its header (0 of 190 bytes)"},
      {"a header alone", headerAnd(""), "has no end of text"},
      {"the header and part of the text", headerAnd(std::string(700, 'x')), "has no end of text"},
      {"a text longer than is read, without its end", headerAnd(longText), "has no end of text"},
      {"nothing but zero bytes", Bytes(900, 0), "holds nothing but zero bytes"},
  };
  struct Timing {
    long age;
    const char* wait;  // TALVENOR_UNFINISHED_WAIT, or null
    bool waits;
  };
  for (const Case& c : cases) {
    for (Timing t : {Timing{JUST_NOW, nullptr, true}, Timing{TWO_HOURS, nullptr, false},
                     Timing{JUST_NOW, "0", false}, Timing{TWO_HOURS, "86400", true}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(t.age) + " s old, wait " +
                   (t.wait ? t.wait : "default"));
      GroupHome home;
      DovrecalHome& site = home.site;
      home.writeAround(c.bytes, t.age);
      std::vector<std::pair<std::string, std::string>> env;
      if (t.wait) env.emplace_back("TALVENOR_UNFINISHED_WAIT", t.wait);
      BinaryResult run = site.run({"TOSS"}, env);
      if (t.waits) {
        // Logged, no fault; nothing of it or behind it stored, the mark
        // below it, the file where it was.
        EXPECT_EQ(0, run.exitCode) << run.out << run.err;
        EXPECT_THAT(run.out, HasSubstr("2.MSG "));
        EXPECT_THAT(site.log(), HasSubstr("  2.MSG "));
        EXPECT_THAT(site.log(), HasSubstr(std::string(c.why) + "; it waits for the next run\r\n"));
        EXPECT_THAT(run.out, HasSubstr("Inbound: 1 of 3 messages"));
        EXPECT_EQ(1, site.mark("GROUP"));
        EXPECT_EQ(1u, home.stored());
        EXPECT_EQ(c.bytes, readFileBytes(site.holdingFile("GROUP", "2.MSG")));
        EXPECT_FALSE(fileExists(site.holdingFile("GROUP", "2.BAD")));
      } else {
        // A fault, named with its reason; set aside whole, and the area
        // goes on behind it.
        EXPECT_EQ(2, run.exitCode) << run.out << run.err;
        std::string said =
            std::string("C:\\BBS\\MAIL\\GROUP\\2.MSG ") + c.why + "; damaged, set aside as 2.BAD";
        EXPECT_THAT(run.out, HasSubstr("GROUP\\2.MSG"));
        EXPECT_THAT(run.err, HasSubstr("dovrecal: " + said + "\n"));
        EXPECT_THAT(site.log(), HasSubstr("  " + said + "\r\n"));
        EXPECT_THAT(run.out, HasSubstr("Inbound: 2 of 3 messages"));
        EXPECT_EQ(3, site.mark("GROUP"));
        EXPECT_EQ(2u, home.stored());
        EXPECT_THAT(home.brdText(), HasSubstr("Message 3"));
        EXPECT_FALSE(fileExists(site.holdingFile("GROUP", "2.MSG")));
        EXPECT_EQ(c.bytes, readFileBytes(site.holdingFile("GROUP", "2.BAD")));
        // PURGE takes the messages and leaves the damaged file to the sysop.
        EXPECT_EQ(0, site.run({"PURGE"}).exitCode);
        EXPECT_FALSE(fileExists(site.holdingFile("GROUP", "3.MSG")));
        EXPECT_EQ(c.bytes, readFileBytes(site.holdingFile("GROUP", "2.BAD")));
      }
    }
  }
}

// A long text that does end, beyond what TOSS reads of it, is whole at any
// age: its first 16,383 bytes are stored.
TEST_F(UnfinishedMessageTest, ALongTextWithItsEndBeyondTheReadIsWhole) {
  writeAround(wholeMessage(std::string(20000, 'y')), JUST_NOW);
  BinaryResult run = site.run({"TOSS"});
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("Inbound: 3 of 3 messages"));
  EXPECT_THAT(run.out, Not(HasSubstr("2.MSG")));
  EXPECT_EQ(3, site.mark("GROUP"));
}

// A mailer writes the header and part of the text, pauses (the run comes
// in between), then finishes: the message is stored once, whole.
TEST_F(UnfinishedMessageTest, AWriterThatPausesInsideAFileGetsItStoredWholeOnce) {
  std::string text = "First part of the text, ";
  std::string rest = "and the rest of it.\r";
  writeAround(headerAnd(text), JUST_NOW);

  BinaryResult paused = site.run({"TOSS"});
  EXPECT_EQ(0, paused.exitCode) << paused.out << paused.err;
  EXPECT_THAT(paused.out, HasSubstr("2.MSG has no end of text; it waits for the next run"));
  EXPECT_EQ(1u, stored());
  EXPECT_THAT(brdText(), Not(HasSubstr("First part")));

  std::string second = site.holdingFile("GROUP", "2.MSG");
  Bytes whole = readFileBytes(second);
  whole.append(rest.begin(), rest.end());
  whole.push_back(0);
  writeFileBytes(second, whole);
  setAge(second, 5);

  BinaryResult finished = site.run({"TOSS"});
  EXPECT_EQ(0, finished.exitCode) << finished.out << finished.err;
  EXPECT_THAT(finished.out, HasSubstr("Inbound: 2 of 3 messages"));
  EXPECT_EQ(3u, stored());
  EXPECT_EQ(3, site.mark("GROUP"));
  EXPECT_THAT(brdText(), HasSubstr("First part of the text, and the rest of it."));
  EXPECT_EQ(0, site.run({"TOSS"}).exitCode);
  EXPECT_EQ(3u, stored());
}

// A mailer that pauses inside each file it writes, while TOSS runs again
// and again: whatever instant each run meets, every message is stored
// once and whole, in its order.
TEST_F(UnfinishedMessageTest, AMailerPausingInsideEachFileNeverGetsOneStoredCutShort) {
  constexpr int MESSAGES = 5;
  auto textOf = [](int n) {
    return "Message " + std::to_string(n) + " begins here, " + std::string(300, 'a' + n) +
           " and ends here.\r";
  };
  std::atomic<bool> done{false};
  std::thread mailer([&] {
    for (int n = 1; n <= MESSAGES; ++n) {
      Bytes whole = wholeMessage(textOf(n));
      std::string path = site.holdingFile("GROUP", std::to_string(n) + ".MSG");
      writeFileBytes(path, whole.substr(0, 190 + 100));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      writeFileBytes(path, whole);
    }
    done = true;
  });
  int runs = 0;
  while (!done) {
    BinaryResult run = site.run({"TOSS"});
    EXPECT_EQ(0, run.exitCode) << run.out << run.err;
    ++runs;
  }
  mailer.join();
  EXPECT_EQ(0, site.run({"TOSS"}).exitCode);
  StoredBase base = readStoredBase(site.base("GROUP", "BRD"), site.base("GROUP", "MIX"));
  ASSERT_EQ(static_cast<size_t>(MESSAGES), base.messages.size()) << runs << " runs";
  for (int n = 1; n <= MESSAGES; ++n) {
    std::string text;
    for (const std::string& line : base.messages[n - 1].lines) text += line + " ";
    EXPECT_THAT(text, HasSubstr("Message " + std::to_string(n) + " begins here"));
    EXPECT_THAT(text, HasSubstr("and ends here.")) << "message " << n << " cut short";
  }
}

// Where the name N.BAD is taken (a damaged file of an earlier night with
// the same number), the next free one is used; an EchoMail area's 1.MSG,
// the high-water message, is never looked at as a message.
TEST_F(UnfinishedMessageTest, AnEarlierBadFileIsKeptAndTheHighWaterMessageIsLeftAlone) {
  writeAround(wholeMessage("Message 2\r").substr(0, 100), TWO_HOURS);
  writeFileBytes(site.holdingFile("GROUP", "2.BAD"), bytesOf("an earlier night's"));
  BinaryResult run = site.run({"TOSS"});
  EXPECT_THAT(run.out, HasSubstr("set aside as 2.BA1"));
  EXPECT_EQ(bytesOf("an earlier night's"), readFileBytes(site.holdingFile("GROUP", "2.BAD")));
  EXPECT_EQ(100u, readFileBytes(site.holdingFile("GROUP", "2.BA1")).size());

  DovrecalHome echo;
  AreaFixture area;
  area.fileName = "GENERAL";
  area.holdingPath = echo.holding("GENERAL");
  echo.writeBoards({area});
  Bytes cut = wholeMessage("").substr(0, 100);
  writeFileBytes(echo.holdingFile("GENERAL", "1.MSG"), cut);
  setAge(echo.holdingFile("GENERAL", "1.MSG"), TWO_HOURS);
  echo.writeMessage("GENERAL", 2, FidoFixture{});
  BinaryResult tossed = echo.run({"TOSS"});
  EXPECT_EQ(0, tossed.exitCode) << tossed.out << tossed.err;
  EXPECT_THAT(tossed.out, HasSubstr("Inbound: 1 of 1 messages"));
  EXPECT_EQ(cut, readFileBytes(echo.holdingFile("GENERAL", "1.MSG")));
}

}  // namespace
