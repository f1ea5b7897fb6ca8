/*
 * Turns a Packet into bytes and back, and builds and splits message texts. packetBytes() appends
 * fields strictly in file order, since each offset follows from what was written before it.
 * parsePacket() reads the header at fixed offsets, then walks the messages with a Cursor, whose
 * position moves past each field as it is read. Faults in the input end in a std::runtime_error
 * that names an offset, so a caller gets a whole packet or none.
 */
#include "testsupport/fido_packet.h"

#include <cstdio>
#include <stdexcept>

bool operator==(const FidoAddress& a, const FidoAddress& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

std::string addressText(const FidoAddress& address) {
  char text[64];
  std::snprintf(text, sizeof text, "%d:%d/%d.%d", address.zone, address.net, address.node,
                address.point);
  return text;
}

namespace {

// Keeps the low 16 bits, low byte first: 1996 is 0x07CC and becomes CC 07. Higher bits are dropped
// without an error.
void appendWord(Bytes& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Writes at most capacity characters and then the zero byte, so the field takes up to capacity + 1
// bytes. A capacity of npos cuts nothing.
void appendText(Bytes& out, const std::string& text, size_t capacity) {
  std::string cut = text.substr(0, capacity);
  out.append(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
  out.push_back(0);
}

[[noreturn]] void fault(size_t offset, const std::string& what) {
  throw std::runtime_error("packet offset " + std::to_string(offset) + ": " + what);
}

// A reading position in bytes it does not own, which must outlive it. Both readers check the
// bounds before they move past a field, so at never exceeds the size.
struct Cursor {
  const Bytes& bytes;
  size_t at = 0;

  int word() {
    if (at + 2 > bytes.size()) fault(at, "ends inside a word");
    int value = getWord(bytes.data(), at);
    at += 2;
    return value;
  }
  // A zero-terminated text of at most capacity characters.
  std::string text(size_t capacity, const char* field) {
    size_t start = at;
    while (at < bytes.size() && bytes[at] != 0) ++at;
    // The missing zero byte is tested first, because at is then the size and there is no
    // terminator to step over. Both faults name the start of the text, not the place where the
    // scan stopped.
    if (at == bytes.size()) fault(start, std::string(field) + " has no zero byte");
    if (at - start > capacity) fault(start, std::string(field) + " is too long");
    std::string value(reinterpret_cast<const char*>(bytes.data()) + start, at - start);
    ++at;
    return value;
  }
};

}  // namespace

Bytes packetBytes(const Packet& packet) {
  Bytes out;
  appendWord(out, packet.from.node);
  appendWord(out, packet.to.node);
  appendWord(out, packet.year);
  appendWord(out, packet.month - 1);
  appendWord(out, packet.day);
  appendWord(out, packet.hour);
  appendWord(out, packet.minute);
  appendWord(out, packet.second);
  appendWord(out, 0);  // baud
  appendWord(out, 2);  // packet type
  appendWord(out, packet.from.net);
  appendWord(out, packet.to.net);
  out.push_back(0xFE);  // product code: none registered
  out.push_back(1);     // revision, major
  // The cut keeps 8 - size from wrapping below zero in the padding. PW becomes two characters and
  // six zeros, so the zones after it stay at offset 34.
  std::string password = packet.password.substr(0, 8);
  out.append(reinterpret_cast<const uint8_t*>(password.data()), password.size());
  out.append(8 - password.size(), 0);
  appendWord(out, packet.from.zone);
  appendWord(out, packet.to.zone);
  appendWord(out, 0);   // auxNet
  out.push_back(0x00);  // capability word 0x0001, byte-swapped
  out.push_back(0x01);
  out.push_back(0);  // product code, high byte
  out.push_back(0);  // revision, minor
  appendWord(out, 0x0001);
  appendWord(out, packet.from.zone);
  appendWord(out, packet.to.zone);
  appendWord(out, packet.from.point);
  appendWord(out, packet.to.point);
  out.append(4, 0);  // product data

  for (const PackedMessage& message : packet.messages) {
    appendWord(out, PACKED_MESSAGE_TYPE);
    appendWord(out, message.origNode);
    appendWord(out, message.destNode);
    appendWord(out, message.origNet);
    appendWord(out, message.destNet);
    appendWord(out, message.attribute);
    appendWord(out, message.cost);
    // Cutting at 19 leaves room for at least one zero in the 20-byte field.
    std::string date = message.dateTime.substr(0, 19);
    out.append(reinterpret_cast<const uint8_t*>(date.data()), date.size());
    out.append(20 - date.size(), 0);
    appendText(out, message.to, 35);
    appendText(out, message.from, 35);
    appendText(out, message.subject, 71);
    appendText(out, message.text, std::string::npos);
  }
  appendWord(out, 0);
  return out;
}

Packet parsePacket(const Bytes& bytes) {
  // This check comes first because the header reads below use fixed offsets up to 53 without
  // testing the size again.
  if (bytes.size() < PACKET_HEADER_SIZE) fault(bytes.size(), "shorter than a packet header");
  const uint8_t* h = bytes.data();
  if (getWord(h, 18) != 2) fault(18, "packet type " + std::to_string(getWord(h, 18)));
  Packet packet;
  packet.from.node = getWord(h, 0);
  packet.to.node = getWord(h, 2);
  packet.year = getWord(h, 4);
  packet.month = getWord(h, 6) + 1;
  packet.day = getWord(h, 8);
  packet.hour = getWord(h, 10);
  packet.minute = getWord(h, 12);
  packet.second = getWord(h, 14);
  packet.from.net = getWord(h, 20);
  packet.to.net = getWord(h, 22);
  // A password of the full 8 characters has no zero after it, so the count stops at 8 as well.
  size_t passwordLength = 0;
  while (passwordLength < 8 && h[26 + passwordLength] != 0) ++passwordLength;
  packet.password.assign(reinterpret_cast<const char*>(h) + 26, passwordLength);
  int capability = getWord(h, 44);
  // The copy at 40 is read high byte first. The writer's 00 01 there and 01 00 at 44 both give 1,
  // so they agree. Two zero words agree too, but bit 0 is clear and the older places are used.
  int capabilityCheck = (h[40] << 8) | h[41];
  if (capability == capabilityCheck && (capability & 1) != 0) {
    packet.from.zone = getWord(h, 46);
    packet.to.zone = getWord(h, 48);
    packet.from.point = getWord(h, 50);
    packet.to.point = getWord(h, 52);
  } else {
    // The points keep their default of 0 on this path.
    packet.from.zone = getWord(h, 34);
    packet.to.zone = getWord(h, 36);
  }

  Cursor cursor{bytes, PACKET_HEADER_SIZE};
  for (;;) {
    size_t start = cursor.at;
    int type = cursor.word();
    if (type == 0) break;
    if (type != PACKED_MESSAGE_TYPE) fault(start, "message type " + std::to_string(type));
    PackedMessage message;
    message.origNode = cursor.word();
    message.destNode = cursor.word();
    message.origNet = cursor.word();
    message.destNet = cursor.word();
    message.attribute = cursor.word();
    message.cost = cursor.word();
    // The date has a fixed width, so the cursor moves 20 bytes however short the text is. Without
    // a zero byte, all 20 characters are taken.
    if (cursor.at + 20 > bytes.size()) fault(cursor.at, "ends inside the date field");
    const char* date = reinterpret_cast<const char*>(bytes.data()) + cursor.at;
    size_t dateLength = 0;
    while (dateLength < 20 && date[dateLength] != 0) ++dateLength;
    message.dateTime.assign(date, dateLength);
    cursor.at += 20;
    message.to = cursor.text(35, "to");
    message.from = cursor.text(35, "from");
    message.subject = cursor.text(71, "subject");
    message.text = cursor.text(std::string::npos, "text");
    packet.messages.push_back(message);
  }
  return packet;
}

// The serial is padded to eight hex digits, so 0x12 is written as 00000012. An empty seenBy or
// path leaves its whole line out.
std::string echoMessageText(const EchoText& echo) {
  char msgid[96];
  std::snprintf(msgid, sizeof msgid, "\x01MSGID: %s %08x\r", addressText(echo.origin).c_str(),
                echo.serial);
  std::string text = "AREA:" + echo.area + "\r" + msgid;
  for (const std::string& line : echo.lines) text += line + "\r";
  text += "--- Link tosser\r";
  text += " * Origin: " + echo.originText + " (" + addressText(echo.origin) + ")\r";
  if (!echo.seenBy.empty()) text += "SEEN-BY: " + echo.seenBy + "\r";
  if (!echo.path.empty()) text += "\x01PATH: " + echo.path + "\r";
  return text;
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\n') {
      line += c;
    }
  }
  // Keeps a last line that has no CR. A text that does end in CR gets no extra empty line: "x\r"
  // gives just "x".
  if (!line.empty()) lines.push_back(line);
  return lines;
}
