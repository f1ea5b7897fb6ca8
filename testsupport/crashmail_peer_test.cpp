// What the setup with CrashMail relies on from CrashMail itself, checked
// against the installed program: if a new release tosses differently, this
// says which assumption broke before the night-long test does.
#include "testsupport/crashmail_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "testsupport/scratch.h"

namespace {

std::vector<std::string> sortedNames(const std::string& hostPath) {
  std::vector<std::string> result;
  for (const auto& entry : std::filesystem::directory_iterator(hostPath))
    result.push_back(entry.path().filename().string());
  std::sort(result.begin(), result.end());
  return result;
}

PackedMessage echoMessage(const std::string& from, uint32_t serial, const std::string& line) {
  PackedMessage message;
  message.origNode = 2;
  message.origNet = 250;
  message.destNode = 1;
  message.destNet = 250;
  message.from = from;
  message.to = "All";
  message.subject = "Hello";
  EchoText echo;
  echo.origin = {2, 250, 2, 0};
  echo.serial = serial;
  echo.lines = {line};
  echo.seenBy = "250/1 2";
  echo.path = "250/2";
  message.text = echoMessageText(echo);
  return message;
}

TEST(CrashmailPeer, TossesALinksPacketIntoLowerCaseMsgFilesFromTwoOnMarkedSent) {
  if (!crashmailInstalled()) GTEST_SKIP() << CRASHMAIL_PROGRAM << " is not installed";
  ScratchDir scratch;
  CrashmailPeer peer;
  peer.root = scratch.file("fido");
  peer.aka = {2, 250, 1, 0};
  peer.link = {2, 250, 2, 0};
  peer.areaPath = scratch.file("general");
  setUpCrashmail(peer);
  Packet packet;
  packet.from = peer.link;
  packet.to = peer.aka;
  packet.messages = {echoMessage("Anna Lindqvist", 0x31000001, "First line from the link."),
                     echoMessage("Bob Hart", 0x31000002, "Second message.")};
  deliverPacket(peer, "0000beef.pkt", packetBytes(packet));

  std::string command = crashmailCommand(crashmailPrefsPath(peer), "TOSS") + " >" +
                        scratch.file("console.txt") + " 2>&1";
  ASSERT_EQ(0, std::system(command.c_str())) << readFileText(scratch.file("console.txt"));

  EXPECT_EQ(std::vector<std::string>{}, sortedNames(crashmailInbound(peer)));
  // 1.msg is left for the high-water mark; the names are lower case.
  ASSERT_EQ((std::vector<std::string>{"2.msg", "3.msg"}), sortedNames(peer.areaPath));
  Bytes first = readFileBytes(peer.areaPath + "/2.msg");
  ASSERT_GT(first.size(), 190u);
  EXPECT_EQ("Anna Lindqvist", std::string(reinterpret_cast<const char*>(first.data())));
  EXPECT_EQ(0x0008, getWord(first.data(), 186) & 0x0008);  // sent: never exported again
  std::string body(reinterpret_cast<const char*>(first.data()) + 190, first.size() - 190);
  EXPECT_NE(std::string::npos, body.find("First line from the link.\r"));
  EXPECT_EQ(std::string::npos, body.find("AREA:"));
  // The feed is the only link: nothing goes back to it.
  EXPECT_TRUE(packetsForLink(peer).empty());
}

}  // namespace
