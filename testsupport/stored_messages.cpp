/*
 * Walks the index of a message base and follows each used record to its header and text in the
 * .BRD bytes. The walk stops at the first record it finds pointing outside, keeping the messages
 * read before it and giving the reason in problem.
 */
#include "testsupport/stored_messages.h"

#include "datafiles/message_base.h"

namespace {

std::string droppingColourCodes(const std::string& content) {
  std::string plain;
  for (size_t i = 0; i < content.size(); ++i) {
    // The byte after the code goes too, whatever its value: "A", COLOUR_CODE, 5, "B" gives "AB". A
    // code that is the last byte has no partner and stays.
    if (content[i] == COLOUR_CODE && i + 1 < content.size()) {
      ++i;
      continue;
    }
    plain += content[i];
  }
  return plain;
}

}  // namespace

StoredBase readStoredBase(const Bytes& brd, const Bytes& mix) {
  StoredBase base;
  for (size_t at = 0; at + INDEX_RECORD_SIZE <= mix.size(); at += INDEX_RECORD_SIZE) {
    uint32_t headerOffset = getUnsignedLong(mix.data() + at, INDEX_HEADER_OFFSET);
    // This test must come before the range check, as the mark of a free slot is not an offset into
    // the .BRD.
    if (headerOffset == FREE_SLOT) continue;
    if (headerOffset + MESSAGE_HEADER_SIZE > brd.size()) {
      base.problem = "index record at " + std::to_string(at) + " points past the .BRD";
      break;
    }
    const uint8_t* header = brd.data() + headerOffset;
    StoredMessage message;
    message.from = getPString(header, MSG_FROM_NAME_3);
    message.to = getPString(header, MSG_TO_NAME_1);
    message.subject = getPString(header, MSG_SUBJECT);
    message.status = mix[at + INDEX_STATUS];
    uint32_t textOffset = getUnsignedLong(header, MSG_TEXT_OFFSET);
    uint32_t textLength = getUnsignedLong(header, MSG_TEXT_LENGTH);
    // Added in 64 bits because a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would become 0x10 and
    // pass.
    if (static_cast<uint64_t>(textOffset) + textLength > brd.size()) {
      base.problem =
          "text of the message at " + std::to_string(headerOffset) + " runs past the .BRD";
      break;
    }
    for (const std::string& line : readLineRecords(brd.data() + textOffset, textLength))
      message.lines.push_back(droppingColourCodes(line));
    base.messages.push_back(message);
  }
  return base;
}
