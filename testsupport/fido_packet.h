// FidoNet mail packets (*.pkt), the files that a tosser exchanges with its
// links through the mailer, for tests that run a real tosser next to
// DOVRECAL. The writer makes the packet a link would send; the reader takes
// apart what the tosser packed for the link, strictly: a packet that does
// not parse is a test failure, not something to skip over.
//
// Packet header, 58 bytes (FTS-0001 type 2, with the zone and point fields
// of the type 2+ form, FSC-0039, which the tossers of today read and write);
// 16-bit little-endian words:
//
//   0 origNode     2 destNode     4 year        6 month (0-11)
//   8 day         10 hour        12 minute     14 second
//  16 baud        18 type = 2    20 origNet    22 destNet
//  24 product code (low byte)    25 product revision (major)
//  26 password, 8 bytes, zero-padded
//  34 origZone    36 destZone    (the older, QMail places of the zones)
//  38 auxNet      40 capability word, byte-swapped (validates 44)
//  42 product code (high byte)   43 product revision (minor)
//  44 capability word (bit 0: type 2+)
//  46 origZone    48 destZone    50 origPoint  52 destPoint
//  54 product data, 4 bytes
//
// Then packed messages, each the word 2, six words (origNode, destNode,
// origNet, destNet, attribute, cost), the date text in a fixed 20-byte
// field, and four zero-terminated texts: to (at most 35 characters), from
// (35), subject (71) and the message text (lines ended by CR). The word 0
// ends the packet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/bytes.h"

struct FidoAddress {
  int zone = 0, net = 0, node = 0, point = 0;
};
bool operator==(const FidoAddress& a, const FidoAddress& b);
std::string addressText(const FidoAddress& address);  // "2:250/1.0"

inline constexpr int PACKET_HEADER_SIZE = 58;
inline constexpr int PACKED_MESSAGE_TYPE = 2;

struct PackedMessage {
  int origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  int attribute = 0, cost = 0;
  std::string dateTime = "05 Feb 96  13:45:30";  // "dd Mmm yy  hh:mm:ss"
  std::string to, from, subject;
  std::string text;  // lines ended by CR, kludges and all
};

struct Packet {
  FidoAddress from, to;
  std::string password;                 // at most 8 characters
  int year = 1996, month = 2, day = 5;  // month 1-12; stored 0-11
  int hour = 13, minute = 45, second = 30;
  std::vector<PackedMessage> messages;
};

// The bytes of a type 2+ packet.
Bytes packetBytes(const Packet& packet);

// Parses a packet; throws std::runtime_error naming the offset of the first
// fault (short header, wrong type, a text without its zero byte, an unknown
// message type, a missing end word). Zones and points come from the 2+
// fields when the capability word says so, otherwise from offsets 34/36.
Packet parsePacket(const Bytes& bytes);

// The text of an EchoMail message as a link packs it: the AREA line, a
// MSGID, the lines, a tear line, the origin line, SEEN-BY and PATH.
struct EchoText {
  std::string area = "GENERAL";
  FidoAddress origin;
  uint32_t serial = 0;
  std::vector<std::string> lines;
  std::string originText = "A link";
  std::string seenBy, path;  // "250/1 2" and "250/2"
};
std::string echoMessageText(const EchoText& echo);

// The lines of a packed message's text (split at CR, LF dropped as FTS-0001
// has it), for assertions.
std::vector<std::string> textLines(const std::string& text);
