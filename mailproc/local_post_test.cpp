// A local message into an area's base under the journal: its bytes as the
// layouts give them, the next serial on, and a post cut short taken back
// by the next one, a full disk told with its cause.
#include "mailproc/local_post.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/dos_errors.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/record_bytes.h"

namespace {

// Each test gets a scratch installation mapped to drive C: with a single area, GROUP, whose next
// serial is 5. Starting at 5 keeps serials distinct from slot numbers, which start at 0. TearDown
// puts back the default host setup, so a full-disk hook set by one test does not reach the next.
class LocalPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostSetup setup;
    setup.drives.push_back({'C', site.scratch().path()});
    configureHost(setup);
    AreaFixture area;
    area.fileName = "GROUP";
    area.holdingPath = site.holding("GROUP");
    area.areaType = 2;
    area.nextSerial = 5;
    site.writeBoards({area});
  }
  void TearDown() override { configureHost(HostSetup{}); }

  // The index record goes in with header offset 0 and serial 0, so the right values found later in
  // the .MIX must come from postLocalMessage.
  LocalPost post(const std::string& subject) {
    LocalPost p;
    p.dataPath = "C:\\BBS\\DATA\\";
    p.msgsPath = "C:\\BBS\\MSGS\\";
    p.recordIndex = 0;
    p.areaName = "GROUP";
    BaseMessageFixture header;
    header.subject = subject;
    Bytes bytes = baseHeaderBytes(header);
    std::copy(bytes.begin(), bytes.end(), p.header.bytes.begin());
    p.text = lineRecordBytes("Local text");
    Bytes index = indexRecordBytes(0, 0, when, 0x01);
    std::copy(index.begin(), index.end(), p.index.bytes.begin());
    return p;
  }
  // Reads the little-endian serial at bytes 50 to 53 of BOARDS.DAT, which works for the first
  // record only. The cast keeps a high top byte from being shifted into the sign bit of an int.
  uint32_t nextSerial() const {
    Bytes b = site.boards();
    return b[50] | b[51] << 8 | b[52] << 16 | static_cast<uint32_t>(b[53]) << 24;
  }

  DovrecalHome site;
  DosDateTime when = dosDateTime(1996, 2, 5, 10, 0, 0);
};

TEST_F(LocalPostTest, AMessageIsStoredWithTheAreasNextSerialAndTheSerialGoesOn) {
  for (uint32_t k = 0; k < 2; ++k) {
    LocalPost p = post("Local " + std::to_string(k));
    PostedMessage posted;
    std::optional<AreaFault> fault = postLocalMessage(p, posted);
    ASSERT_FALSE(fault) << fault->text;
    EXPECT_EQ(5 + k, posted.serial);
    EXPECT_EQ(k, posted.slot);
  }
  Bytes text = lineRecordBytes("Local text");
  BaseMessageFixture first, second;
  first.subject = "Local 0", second.subject = "Local 1";
  // The text's line records take 12 bytes, so the second text starts at 333 + 333 + 12 = 678 and
  // the second header, below, at 333 + 12 = 345.
  first.textOffset = 333, second.textOffset = 333 + 333 + static_cast<uint32_t>(text.size());
  first.textLength = second.textLength = static_cast<uint32_t>(text.size());
  uint32_t secondAt = 333 + static_cast<uint32_t>(text.size());
  EXPECT_EQ(baseHeaderBytes(first) + text + baseHeaderBytes(second) + text,
            site.base("GROUP", "BRD"));
  EXPECT_EQ(indexRecordBytes(0, 5, when, 0x01) + indexRecordBytes(secondAt, 6, when, 0x01),
            site.base("GROUP", "MIX"));
  EXPECT_EQ(7u, nextSerial());
  // The journal's slot is cleared: a record of no step.
  Bytes none(128, 0);
  putBytes(none, 0, Bytes{'D', 'V', 'J', '2'});
  // The checksum covers the first 124 bytes and fills the last four of the 128.
  put32(none, 124, static_cast<uint32_t>(crc32(0, none.data(), 124)));
  EXPECT_EQ(none, readFileBytes(site.file("DATA/DOVRECAL.JNL")));
}

TEST_F(LocalPostTest, APostCutShortIsTakenBackBeforeTheNext) {
  // The step of a post of a 345-byte message into the empty base, its
  // header written, its index record not.
  Bytes step(128, 0);
  putBytes(step, 0, Bytes{'D', 'V', 'J', '2', 1, 0x01});
  putPStringField(step, 10, 8, "GROUP");
  // A 333-byte header and 12 bytes of text end at 345. The start fields stay zero because the base
  // was empty.
  put32(step, 25, 345);  // brdEnd
  put32(step, 33, 26);   // mixEnd
  put32(step, 41, 5);    // serialBefore
  put32(step, 49, 1);    // count
  // Has to come after all the other fields are set, as the checksum covers them.
  put32(step, 124, static_cast<uint32_t>(crc32(0, step.data(), 124)));
  writeFileBytes(site.file("DATA/DOVRECAL.JNL"), step);
  // Only the header's 333 bytes are there, short of the 345 the step announces.
  writeFileBytes(site.file("MSGS/GROUP.BRD"), Bytes(333, 0xEE));
  writeFileBytes(site.file("MSGS/GROUP.MIX"), Bytes());

  LocalPost p = post("Again");
  PostedMessage posted;
  ASSERT_FALSE(postLocalMessage(p, posted));
  // Offset 0 shows that the 333 leftover bytes were cut away first; without that the new header
  // would start at 333.
  EXPECT_EQ(0u, posted.headerOffset);
  // The interrupted post used up no serial: 5 is handed out again, and the next one becomes 6.
  EXPECT_EQ(5u, posted.serial);
  EXPECT_EQ(345u, site.base("GROUP", "BRD").size());
  EXPECT_EQ(indexRecordBytes(0, 5, when, 0x01), site.base("GROUP", "MIX"));
  EXPECT_EQ(6u, nextSerial());
}

TEST_F(LocalPostTest, AFullDiskNamesTheFileAndItsCauseAndLeavesTheBaseAsItWas) {
  struct Case {
    const char* fullFile;
    const char* text;
  } cases[] = {
      {"GROUP.BRD", "Error occurred while writing GROUP.BRD"},
      {"GROUP.MIX", "Error occurred while writing GROUP.MIX"},
  };
  for (const Case& c : cases) {
    // Both files are written anew for each case, so the second does not depend on what the first
    // left behind.
    writeFileBytes(site.file("MSGS/GROUP.BRD"), Bytes(333, 0xEE));
    writeFileBytes(site.file("MSGS/GROUP.MIX"), indexRecordBytes(0, 4, when, 0x01));
    HostSetup full;
    full.drives.push_back({'C', site.scratch().path()});
    // With zero bytes allowed, the first write to the file named by diskFullPathPart already
    // fails, while the other file can still be written.
    full.testHooks.diskFullAfterBytes = 0;
    full.testHooks.diskFullPathPart = c.fullFile;
    configureHost(full);
    // Starts the byte count afresh, so that nothing carries over from the previous case.
    resetDiskFullCounter();
    LocalPost p = post("Full");
    PostedMessage posted;
    std::optional<AreaFault> fault = postLocalMessage(p, posted);
    ASSERT_TRUE(fault) << c.fullFile;
    EXPECT_EQ(c.text, fault->text);
    EXPECT_EQ(DOS_DISK_FULL, fault->cause.error) << c.fullFile;
    EXPECT_NE(std::string::npos, fault->cause.hostPath.find(c.fullFile)) << c.fullFile;
    // This matters most in the .MIX case: the failure comes from the index, so any message bytes
    // already added to the .BRD must be cut back to 333.
    EXPECT_EQ(Bytes(333, 0xEE), site.base("GROUP", "BRD")) << c.fullFile;
    EXPECT_EQ(indexRecordBytes(0, 4, when, 0x01), site.base("GROUP", "MIX")) << c.fullFile;
    EXPECT_EQ(5u, nextSerial()) << c.fullFile;
  }
}

TEST_F(LocalPostTest, ARecordThatNoLongerHasTheAreasNameIsRefused) {
  LocalPost p = post("Lost");
  p.areaName = "OTHER";
  PostedMessage posted;
  std::optional<AreaFault> fault = postLocalMessage(p, posted);
  ASSERT_TRUE(fault);
  EXPECT_NE(std::string::npos, fault->text.find("OTHER is no longer record 0"));
  // The name is checked before the base is opened, so a refused post does not even create an empty
  // .BRD.
  EXPECT_FALSE(site.exists("MSGS/GROUP.BRD"));
}

}  // namespace
