// TOSS on a disk that fills up, in process: what is kept whole and where
// the mark stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

// A full disk, in process: writes to the one file whose host path holds
// fullFile fail once `room` bytes of it have been written.
class TossFullDiskTest : public TossTest {
 protected:
  int runWithFullDisk(const std::string& fullFile, int64_t room, std::string& transcript,
                      const std::vector<std::string>& args = {"TOSS"}) {
    HostSetup setup;
    setup.drives = {{'C', site.scratch().path()}};
    setup.fixedClock = CLOCK;
    setup.testHooks.transcriptCapture = &transcript;
    setup.testHooks.diskFullAfterBytes = room;
    setup.testHooks.diskFullPathPart = fullFile;
    WorkingDirectory home(site.file(""));
    int code = runProgramWith(setup, args, runMailProcessor);
    configureHost(HostSetup{});
    return code;
  }
  void writeMessages() {
    site.writeBoards({echoArea("GENERAL")});
    writeNumbered("GENERAL", 1, 1);
    for (int n = 2; n <= 4; ++n) {
      FidoFixture message;
      message.body = std::string(60, static_cast<char>('a' + n)) + "\r";
      site.writeMessage("GENERAL", n, message);
    }
  }
  static constexpr size_t MESSAGE_SIZE = 333 + 62;  // header, one record of 60
};

TEST_F(TossFullDiskTest, AFailedWriteOnTheBrdStopsTheAreaAndKeepsTheMarkAtTheLastWholeMessage) {
  writeMessages();
  std::string transcript;
  EXPECT_EQ(2, runWithFullDisk("GENERAL.BRD", MESSAGE_SIZE + 100, transcript));
  EXPECT_THAT(transcript, HasSubstr("  -   Error occurred while writing GENERAL.BRD   -"));
  EXPECT_THAT(transcript, HasSubstr("Inbound: 1 of 3 messages"));
  EXPECT_THAT(site.log(), HasSubstr("13:45:30  Error occurred while writing GENERAL.BRD\r\n"));
  // Message 2 whole, nothing of message 3; the serial counted once.
  EXPECT_EQ(MESSAGE_SIZE, site.base("GENERAL", "BRD").size());
  EXPECT_EQ(26u, site.base("GENERAL", "MIX").size());
  EXPECT_EQ(2, site.mark("GENERAL"));
  EXPECT_EQ(1, site.boards()[50]);

  // With room again, the next TOSS takes up messages 3 and 4.
  BinaryResult again = site.run({"TOSS"});
  EXPECT_THAT(again.out, HasSubstr("Inbound: 2 of 3 messages"));
  EXPECT_EQ(3 * MESSAGE_SIZE, site.base("GENERAL", "BRD").size());
  Bytes mix = site.base("GENERAL", "MIX");
  ASSERT_EQ(3u * 26u, mix.size());
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(k, mix[k * 26 + 6]);                                          // serial
    EXPECT_EQ(k * MESSAGE_SIZE, mix[k * 26 + 2] | (mix[k * 26 + 3] << 8));  // headerOffset
  }
  EXPECT_EQ(4, site.mark("GENERAL"));
}

TEST_F(TossFullDiskTest, AFailedWriteOnTheMixTakesTheMessageBack) {
  writeMessages();
  std::string transcript;
  EXPECT_EQ(2, runWithFullDisk("GENERAL.MIX", 26 + 10, transcript));
  EXPECT_THAT(transcript, HasSubstr("Error occurred while writing GENERAL.MIX"));
  EXPECT_THAT(site.log(), HasSubstr("Error occurred while writing GENERAL.MIX"));
  EXPECT_EQ(MESSAGE_SIZE, site.base("GENERAL", "BRD").size());
  EXPECT_EQ(26u, site.base("GENERAL", "MIX").size());
  EXPECT_EQ(2, site.mark("GENERAL"));
  EXPECT_EQ(1, site.boards()[50]);
}

// The night's ALL meets a full disk in TOSS: SCAN and PURGE follow, and
// PURGE keeps the messages not yet stored (saying which and why), with the
// mark below them, so the next night stores them.
TEST_F(TossFullDiskTest, AFullDiskDuringAllKeepsWhatTossLeftFromPurge) {
  writeMessages();
  std::string transcript;
  runWithFullDisk("GENERAL.BRD", MESSAGE_SIZE + 100, transcript, {"ALL"});
  std::string kept =
      "Kept 3.MSG to 4.MSG in C:\\BBS\\MAIL\\GENERAL\\: not tossed into the base yet";
  // Longer than a row: wrapped at a blank, the rest indented below.
  EXPECT_THAT(
      transcript,
      HasSubstr("  -   Kept 3.MSG to 4.MSG in C:\\BBS\\MAIL\\GENERAL\\: not tossed into the\n"
                "      base yet   -\n"));
  EXPECT_THAT(site.log(), HasSubstr(kept));
  EXPECT_THAT(transcript, HasSubstr("Purged: 1 of 3 messages"));
  EXPECT_TRUE(site.exists("MAIL/GENERAL/3.MSG"));
  EXPECT_TRUE(site.exists("MAIL/GENERAL/4.MSG"));
  EXPECT_EQ(2, site.mark("GENERAL"));

  BinaryResult again = site.run({"ALL"});
  EXPECT_THAT(again.out, HasSubstr("Inbound: 2 of 2 messages"));
  EXPECT_THAT(again.out, HasSubstr("Purged: 2 of 2 messages"));
  EXPECT_EQ(3 * MESSAGE_SIZE, site.base("GENERAL", "BRD").size());
}

// Seventy messages, 2.MSG to 71.MSG: the first 64 are stored together,
// and the disk fills while the rest are written. Exactly what storing one
// message at a time leaves: 2.MSG to 67.MSG whole, 68.MSG reported, the
// mark at 67, and the screen shows no message behind the one that failed.
TEST_F(TossFullDiskTest, ADiskThatFillsWhileManyMessagesAreStoredKeepsEachWholeOneBeforeIt) {
  writeNumbered("GENERAL", 1, 1);
  for (int n = 2; n <= 71; ++n) {
    FidoFixture message;
    message.body = std::string(60, static_cast<char>('a' + n % 26)) + "\r";
    site.writeMessage("GENERAL", n, message);
  }
  struct Case {
    const char* file;
    int64_t room;
  };
  const Case cases[] = {
      {"GENERAL.BRD", 66 * static_cast<int64_t>(MESSAGE_SIZE) + 100},
      {"GENERAL.MIX", 66 * 26 + 10},
  };
  for (const Case& c : cases) {
    site.writeBoards({echoArea("GENERAL")});
    writeFileBytes(site.file("MSGS/GENERAL.BRD"), Bytes());
    writeFileBytes(site.file("MSGS/GENERAL.MIX"), Bytes());
    writeFileBytes(site.holdingFile("GENERAL", "HI-WATER.MRK"), Bytes{1, 0});
    std::string transcript;
    EXPECT_EQ(2, runWithFullDisk(c.file, c.room, transcript)) << c.file;
    std::string said = std::string("Error occurred while writing ") + c.file;
    EXPECT_THAT(transcript, HasSubstr(said)) << c.file;
    EXPECT_THAT(transcript, HasSubstr("Inbound: 66 of 70 messages")) << c.file;
    EXPECT_THAT(transcript, HasSubstr("68.MSG --> #67")) << c.file;
    EXPECT_THAT(transcript, Not(HasSubstr("69.MSG"))) << c.file;
    EXPECT_EQ(transcript.find(said), transcript.rfind(said)) << c.file;
    EXPECT_THAT(site.log(), HasSubstr(said)) << c.file;
    Bytes brd = site.base("GENERAL", "BRD"), mix = site.base("GENERAL", "MIX");
    ASSERT_EQ(66 * MESSAGE_SIZE, brd.size()) << c.file;
    ASSERT_EQ(66u * 26u, mix.size()) << c.file;
    for (uint32_t k : {0u, 63u, 64u, 65u}) {
      uint32_t at = k * static_cast<uint32_t>(MESSAGE_SIZE);
      EXPECT_EQ(k, mix[k * 26 + 6]) << c.file << " serial of #" << k;
      EXPECT_EQ(at, mix[k * 26 + 2] | (mix[k * 26 + 3] << 8) | (mix[k * 26 + 4] << 16))
          << c.file << " headerOffset of #" << k;
      EXPECT_EQ(at + 333, brd[at + 4] | (brd[at + 5] << 8) | (brd[at + 6] << 16))
          << c.file << " textOffset of #" << k;
      EXPECT_EQ((Bytes{0xFF, 60}), brd.substr(at + 333, 2)) << c.file;
    }
    EXPECT_EQ(67, site.mark("GENERAL")) << c.file;
    EXPECT_EQ(66, site.boards()[50]) << c.file;
  }
}

TEST_F(TossFullDiskTest, AFailureOnTheFirstMessageLeavesTheMarkWhereItWas) {
  writeMessages();
  std::string transcript;
  runWithFullDisk("GENERAL.BRD", 10, transcript);
  EXPECT_EQ(0u, site.base("GENERAL", "BRD").size());
  EXPECT_EQ(0u, site.base("GENERAL", "MIX").size());
  EXPECT_EQ(1, site.mark("GENERAL"));
  EXPECT_EQ(0, site.boards()[50]);
}

}  // namespace
