/*
 * Checks the packet writer against bytes laid out by hand, then uses that writer to feed the
 * parser. The fault tests damage or shorten a good packet, so each relies on smallPacket() parsing
 * when left alone. The last two tests cover the message text helpers, which need no packet.
 */
#include "testsupport/fido_packet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Texts are kept short so the size can be counted by hand: 58 header bytes, 14 for the message
// words, 20 for the date, 13 for the four texts with their zeros and 2 for the end word, 107 in
// all. Fields not set here keep the defaults of the structs, and the byte table depends on those
// too.
Packet smallPacket() {
  Packet packet;
  packet.from = {2, 250, 2, 0};
  packet.to = {2, 250, 1, 0};
  packet.password = "PW";
  PackedMessage message;
  message.origNode = 2;
  message.destNode = 1;
  message.origNet = 250;
  message.destNet = 250;
  message.to = "All";
  message.from = "Jo";
  message.subject = "Hi";
  message.text = "x\r";
  packet.messages.push_back(message);
  return packet;
}

// Takes ints so that numbers and character literals can stand in one list; each is cut to a byte.
Bytes hex(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// Adds no zero byte, so the tests append each terminator themselves.
Bytes text(const std::string& s) {
  return Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(FidoPacket, WritesTheTypeTwoPlusHeaderAndPackedMessageByteForByte) {
  Bytes expected = hex({
      0x02, 0x00, 0x01, 0x00,                       // origNode 2, destNode 1
      0xCC, 0x07, 0x01, 0x00,                       // 1996, February (0-based 1)
      0x05, 0x00, 0x0D, 0x00,                       // day 5, 13 h
      0x2D, 0x00, 0x1E, 0x00,                       // 45 min, 30 s
      0x00, 0x00, 0x02, 0x00,                       // baud 0, type 2
      0xFA, 0x00, 0xFA, 0x00,                       // origNet 250, destNet 250
      0xFE, 0x01,                                   // product code, revision
      'P',  'W',  0,    0,    0,    0,    0,    0,  // password
      0x02, 0x00, 0x02, 0x00,                       // zones at the older places
      0x00, 0x00,                                   // auxNet
      0x00, 0x01,                                   // capability word, byte-swapped
      0x00, 0x00,                                   // product code high, revision minor
      0x01, 0x00,                                   // capability word: 2+
      0x02, 0x00, 0x02, 0x00,                       // origZone, destZone
      0x00, 0x00, 0x00, 0x00,                       // origPoint, destPoint
      0x00, 0x00, 0x00, 0x00,                       // product data
      0x02, 0x00,                                   // packed message
      0x02, 0x00, 0x01, 0x00, 0xFA, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x00,  // attribute, cost
  });
  // Guards the hand-written table before the texts are added: the header, then the type word and
  // six more words, 7 * 2 = 14 bytes.
  ASSERT_EQ(58u + 14u, expected.size());
  expected += text("05 Feb 96  13:45:30");
  expected += hex({0});
  expected += text("All");
  expected += hex({0});
  expected += text("Jo");
  expected += hex({0});
  expected += text("Hi");
  expected += hex({0});
  expected += text("x\r");
  // The first zero ends the message text; the other two are the end word.
  expected += hex({0, 0x00, 0x00});
  EXPECT_EQ(expected, packetBytes(smallPacket()));
}

TEST(FidoPacket, ReadsBackWhatItWrote) {
  Packet packet = parsePacket(packetBytes(smallPacket()));
  EXPECT_EQ((FidoAddress{2, 250, 2, 0}), packet.from);
  EXPECT_EQ((FidoAddress{2, 250, 1, 0}), packet.to);
  EXPECT_EQ("PW", packet.password);
  // The month is stored as 1, so a 2 here shows that the writer's minus one and the reader's plus
  // one cancel out.
  EXPECT_EQ(2, packet.month);
  ASSERT_EQ(1u, packet.messages.size());
  EXPECT_EQ("Jo", packet.messages[0].from);
  EXPECT_EQ("05 Feb 96  13:45:30", packet.messages[0].dateTime);
  EXPECT_EQ("x\r", packet.messages[0].text);
}

TEST(FidoPacket, ZonesFromTheOlderPlacesWhenTheCapabilityWordDoesNotCheck) {
  Bytes bytes = packetBytes(smallPacket());
  // The zone at offset 46 is still 2, so a result of 3 can only come from the older place.
  bytes[34] = 3;  // origZone, older place
  bytes[40] = 0;  // break the byte-swapped copy
  bytes[41] = 0;
  EXPECT_EQ(3, parsePacket(bytes).from.zone);
}

TEST(FidoPacket, EveryTruncationIsAFault) {
  Bytes bytes = packetBytes(smallPacket());
  // Runs from 0 to 106 bytes. The cut at 105 loses just the end word and must fail too, since a
  // packet may not simply stop after a message.
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_THROW(parsePacket(bytes.substr(0, length)), std::runtime_error) << length;
}

TEST(FidoPacket, FaultsOnAWrongPacketOrMessageType) {
  Bytes wrongPacket = packetBytes(smallPacket());
  // Offset 18 is the low byte of the packet type. Offset 58 below is the first byte after the
  // header, the low byte of the first message's type.
  wrongPacket[18] = 3;
  EXPECT_THROW(parsePacket(wrongPacket), std::runtime_error);
  Bytes wrongMessage = packetBytes(smallPacket());
  wrongMessage[58] = 1;
  EXPECT_THROW(parsePacket(wrongMessage), std::runtime_error);
}

TEST(FidoPacket, EchoTextCarriesAreaKludgesTearOriginAndPath) {
  EchoText echo;
  echo.origin = {2, 250, 2, 0};
  echo.serial = 0x1234abcd;
  // The empty second line shows up as two CRs in a row in the expected text.
  echo.lines = {"Hello", ""};
  echo.seenBy = "250/1 2";
  echo.path = "250/2";
  EXPECT_EQ(
      "AREA:GENERAL\r\x01MSGID: 2:250/2.0 1234abcd\rHello\r\r--- Link tosser\r"
      " * Origin: A link (2:250/2.0)\rSEEN-BY: 250/1 2\r\x01PATH: 250/2\r",
      echoMessageText(echo));
}

TEST(FidoPacket, TextLinesSplitAtCarriageReturnsAndDropLineFeeds) {
  // The second CR yields the empty line, the LF before b vanishes, and c is kept although no CR
  // ends it.
  EXPECT_EQ((std::vector<std::string>{"a", "", "b", "c"}), textLines("a\r\r\nb\rc"));
}

}  // namespace
