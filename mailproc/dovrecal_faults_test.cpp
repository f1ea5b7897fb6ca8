// What DOVRECAL says when it cannot do its work in an area, end to end:
// the text on the console and in the log, one line on standard error
// naming the operation and the host file, and exit code 2 for a run that
// went on past a fault. Then what it refuses to reach: a symbolic link
// that leads out of the mapped drives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

AreaFixture area(DovrecalHome& site, const std::string& name, int16_t type = 1) {
  AreaFixture a;
  a.fileName = name;
  a.areaType = type;
  a.holdingPath = site.holding(name);
  return a;
}

void writeMessages(DovrecalHome& site, const std::string& name, int from, int to) {
  for (int n = from; n <= to; ++n) {
    FidoFixture message;
    message.subject = "Message " + std::to_string(n);
    site.writeMessage(name, n, message);
  }
}

struct FaultCase {
  const char* what;
  // Breaks the GENERAL area of a home whose holding directory holds 2.MSG
  // and 3.MSG; returns the host path the standard error line must name.
  std::function<std::string(DovrecalHome&)> breakIt;
  const char* shown;      // on the console and in the log
  const char* operation;  // on the standard error line, before the host path
};

TEST(DovrecalFaultsTest, EachFaultIsShownLoggedAndNamedOnStandardError) {
  const FaultCase cases[] = {
      {"holding directory missing",
       [](DovrecalHome& site) {
         AreaFixture a = area(site, "GENERAL");
         a.holdingPath = "C:\\BBS\\MAIL\\NOWHERE\\";
         site.writeBoards({a});
         return site.file("MAIL/NOWHERE");
       },
       "Holding directory C:\\BBS\\MAIL\\NOWHERE\\ not found", "find first"},
      {"mark read-only",
       [](DovrecalHome& site) {
         std::string mark = site.holdingFile("GENERAL", "HI-WATER.MRK");
         writeFileBytes(mark, Bytes{1, 0});
         chmod(mark.c_str(), 0444);
         return mark;
       },
       "Could not store the mark in C:\\BBS\\MAIL\\GENERAL\\HI-WATER.MRK",
       "open for writing (read-only file)"},
      {"base read-only",
       [](DovrecalHome& site) {
         writeFileBytes(site.file("MSGS/GENERAL.BRD"), Bytes{});
         chmod(site.file("MSGS/GENERAL.BRD").c_str(), 0444);
         return site.file("MSGS/GENERAL.BRD");
       },
       "Could not open the message base C:\\BBS\\MSGS\\GENERAL.BRD / .MIX",
       "open for writing (read-only file)"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    DovrecalHome site;
    site.writeBoards({area(site, "GENERAL")});
    writeMessages(site, "GENERAL", 2, 3);
    std::string hostPath = c.breakIt(site);
    BinaryResult result = site.run({"TOSS"});
    EXPECT_EQ(2, result.exitCode) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr(c.shown));
    EXPECT_THAT(site.log(), HasSubstr(c.shown));
    EXPECT_THAT(site.log(), HasSubstr("Completed with 1 fault; exit code 2\r\n"));
    EXPECT_THAT(result.err, HasSubstr(std::string(c.operation) + " " + hostPath + ": "));
    EXPECT_THAT(result.err, HasSubstr("dovrecal: " + std::string(c.shown)));
    EXPECT_THAT(result.err, HasSubstr("dovrecal: Completed with 1 fault; exit code 2\n"));
  }
}

// A message cut short (a mailer still writing it) is not stored, and is
// named with the reason; it is no fault of the run.
TEST(DovrecalFaultsTest, AnInboundMessageShorterThanItsHeaderIsNamedAndNotStored) {
  DovrecalHome site;
  site.writeBoards({area(site, "GENERAL")});
  writeMessages(site, "GENERAL", 2, 2);
  writeFileBytes(site.holdingFile("GENERAL", "3.MSG"), Bytes(100, 'x'));
  BinaryResult result = site.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode) << result.err;
  const std::string said =
      "3.MSG is shorter than its header (100 of 190 bytes); it waits for the next run";
  // The console wraps it; the log has it on one line.
  EXPECT_THAT(result.out, HasSubstr(said.substr(0, 50)));
  EXPECT_THAT(site.log(), HasSubstr("  " + said + "\r\n"));
  EXPECT_THAT(result.out, HasSubstr("Inbound: 1 of 2 messages"));
}

// A link in a holding directory or under MSGS is followed only while it
// stays on the mapped drives: one that leads out is not listed, opened,
// tossed, written or deleted; a link inside the drives works as ever.
TEST(DovrecalFaultsTest, ASymbolicLinkOutOfTheDrivesIsRefusedAndOneInsideWorks) {
  DovrecalHome site;
  ScratchDir outside;
  FidoFixture secret;
  secret.subject = "From outside";
  writeFileBytes(outside.file("secret.msg"), fidoMessageBytes(secret));
  writeFileBytes(outside.file("other.brd"), bytesOf("not ours"));
  site.writeBoards({area(site, "GROUP", 2), area(site, "OTHER", 2)});
  writeMessages(site, "GROUP", 1, 2);
  writeMessages(site, "OTHER", 1, 1);
  std::string group = site.holdingFile("GROUP", "");
  ASSERT_EQ(0, symlink(outside.file("secret.msg").c_str(), (group + "3.MSG").c_str()));
  ASSERT_EQ(0, symlink("2.MSG", (group + "4.MSG").c_str()));
  ASSERT_EQ(0, symlink(outside.file("other.brd").c_str(), site.file("MSGS/OTHER.BRD").c_str()));

  BinaryResult result = site.run({"TOSS"});
  EXPECT_EQ(2, result.exitCode) << result.out << result.err;
  std::string out = dovrecal_test::stripped(result.out);
  EXPECT_THAT(out, HasSubstr("Area: GROUP     Type: XMail      Inbound: 3 of 3 messages"));
  EXPECT_THAT(textOf(site.base("GROUP", "BRD")), Not(HasSubstr("From outside")));
  EXPECT_THAT(out, HasSubstr("Could not open the message base C:\\BBS\\MSGS\\OTHER.BRD / .MIX"));
  EXPECT_THAT(result.err, HasSubstr("error 3: open " + site.file("MSGS/OTHER.BRD") +
                                    ": Invalid cross-device link"));
  EXPECT_EQ(bytesOf("not ours"), readFileBytes(outside.file("other.brd")));

  site.run({"PURGE"});
  EXPECT_TRUE(fileExists(outside.file("secret.msg")));
  EXPECT_FALSE(fileExists(group + "2.MSG"));
}

}  // namespace
