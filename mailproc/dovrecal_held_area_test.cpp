// A fault of one area holds back that area alone, end to end with the
// built dovrecal: a read-only HI-WATER.MRK in the first of three areas.
// The other two are tossed, scanned and purged; the first is reported on
// every night the fault lasts, its inbound kept; once the fault is gone,
// its inbound is stored once and its local message sent once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"

namespace {

using ::testing::HasSubstr;

// The subjects of the base's messages, in index order, read through the
// index records (headerOffset at 2) and the headers (subject, PString 60
// at 252).
std::vector<std::string> subjects(const DovrecalHome& site, const std::string& name) {
  Bytes brd = site.base(name, "BRD"), mix = site.base(name, "MIX");
  std::vector<std::string> found;
  for (size_t at = 0; at + 26 <= mix.size(); at += 26) {
    uint32_t header = mix[at + 2] | mix[at + 3] << 8 | mix[at + 4] << 16 |
                      static_cast<uint32_t>(mix[at + 5]) << 24;
    if (header + 333 > brd.size()) {
      found.push_back("<beyond the .BRD>");
      continue;
    }
    found.emplace_back(reinterpret_cast<const char*>(&brd[header + 253]), brd[header + 252]);
  }
  return found;
}

class HeldAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<AreaFixture> areas;
    for (const std::string& name : names) {
      AreaFixture a;
      a.fileName = name;
      a.areaType = 2;
      a.holdingPath = site.holding(name);
      areas.push_back(a);
      // One local message to send in each base, then inbound 1 to 3.
      Bytes text = lineRecordBytes("Local text of " + name);
      BaseMessageFixture header;
      header.subject = "Local " + name;
      header.textOffset = 333;
      header.textLength = static_cast<uint32_t>(text.size());
      writeFileBytes(site.file("MSGS/" + name + ".BRD"), baseHeaderBytes(header) + text);
      writeFileBytes(site.file("MSGS/" + name + ".MIX"),
                     indexRecordBytes(0, 1, dosDateTime(1996, 2, 5, 10, 0, 0), 0x01));
      for (int n = 1; n <= 3; ++n) {
        FidoFixture message;
        message.subject = "Inbound " + name + " " + std::to_string(n);
        site.writeMessage(name, n, message);
      }
    }
    site.writeBoards(areas);
    mark = site.holdingFile("A", "HI-WATER.MRK");
    writeFileBytes(mark, Bytes{0, 0});
    chmod(mark.c_str(), 0444);
  }

  const std::vector<std::string> expected(const std::string& name) const {
    return {"Local " + name, "Inbound " + name + " 1", "Inbound " + name + " 2",
            "Inbound " + name + " 3"};
  }

  const std::vector<std::string> names = {"A", "B", "C"};
  DovrecalHome site;
  std::string mark;
};

TEST_F(HeldAreaTest, AFaultyMarkHoldsBackItsAreaAloneUntilItIsMended) {
  for (int night = 1; night <= 2; ++night) {
    SCOPED_TRACE(night);
    BinaryResult result = site.run({"ALL"});
    EXPECT_EQ(2, result.exitCode);
    EXPECT_THAT(result.out,
                HasSubstr("Could not store the mark in C:\\BBS\\MAIL\\A\\HI-WATER.MRK"));
    EXPECT_THAT(result.out, HasSubstr("Area: A         Type: XMail      Inbound: 0 of 3 messages"));
    EXPECT_THAT(result.out, HasSubstr("A is held back: its end could not be stored"));
    // The other two areas: tossed, their local message sent, purged.
    for (std::string name : {"B", "C"}) {
      EXPECT_EQ(expected(name), subjects(site, name)) << name;
      EXPECT_FALSE(site.exists("MAIL/" + name + "/1.MSG")) << name;
      EXPECT_FALSE(site.exists("MAIL/" + name + "/4.MSG")) << name;
    }
    // The first keeps its inbound, and its local message is not sent.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(site.exists("MAIL/A/" + std::to_string(n) + ".MSG"));
    EXPECT_FALSE(site.exists("MAIL/A/4.MSG"));
    EXPECT_EQ(0x01, site.base("A", "MIX")[21]);
  }
  EXPECT_THAT(site.log(), HasSubstr("Outbound - B: 1 of 4 messages"));

  chmod(mark.c_str(), 0644);
  BinaryResult mended = site.run({"ALL"});
  EXPECT_EQ(0, mended.exitCode) << mended.out;
  EXPECT_THAT(mended.out, HasSubstr("Area: A         Type: XMail      Inbound: 3 of 3 messages"));
  EXPECT_EQ(expected("A"), subjects(site, "A"));
  EXPECT_EQ(0x80, site.base("A", "MIX")[21]);  // sent, once: its XMail live bit cleared
  for (std::string name : {"B", "C"}) EXPECT_EQ(expected(name), subjects(site, name));
  BinaryResult after = site.run({"ALL"});
  EXPECT_EQ(0, after.exitCode);
  EXPECT_EQ(expected("A"), subjects(site, "A"));
}

}  // namespace
