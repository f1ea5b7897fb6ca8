/*
 * Steps through the index records in memory and hands each used one, with its header, to a
 * callback until that returns false. walkMessages fetches headers through brdBytes, which reads
 * the file again only when the wanted bytes are not all in the window. messageState stands apart
 * from the walk and judges a status byte and header its caller already has.
 */
#include "bases/base_walk.h"

#include <algorithm>

#include "mailproc/run_fault.h"

namespace {

// One read of the .BRD takes this much, so that a walk in file order costs
// a read per few hundred messages.
constexpr size_t WINDOW_READ = 256 << 10;

}  // namespace

// The result points into window.buffer, so it holds only until the next call, which may overwrite
// or replace that buffer.
const uint8_t* brdBytes(BrdWindow& window, int64_t offset, size_t length) {
  int64_t end = offset + static_cast<int64_t>(length);
  if (offset >= window.start && end <= window.start + static_cast<int64_t>(window.size))
    return window.buffer.get() + (offset - window.start);
  size_t want = static_cast<size_t>(
      std::min<int64_t>(std::max(length, WINDOW_READ), window.base.brdSize - offset));
  want = std::max(want, length);
  if (want > window.capacity) {
    window.buffer = std::make_unique_for_overwrite<uint8_t[]>(want);
    window.capacity = want;
  }
  size_t got = 0;
  DosResult read = dosReadAt(window.base.brd, offset, window.buffer.get(), want, got);
  window.start = offset;
  window.size = got;
  if (!read.ok()) failTool("cannot read " + window.base.brdName + " (" + describeCause(read) + ")");
  if (got < length)
    failTool(window.base.brdName +
             " became shorter while it was read (another program writes to it); try again");
  return window.buffer.get();
}

const char* messageStateName(MessageState state) {
  switch (state) {
    case MessageState::Waiting:
      return "waiting";
    case MessageState::Sent:
      return "sent";
    case MessageState::Held:
      return "held";
    case MessageState::Received:
      return "received";
    case MessageState::Inactive:
      break;
  }
  return "inactive";
}

// Held wins over the other bits, and MIX_DONE is tested before MIX_LIVE, so a message with both is
// not waiting. A null header counts as undated, which gives Sent.
MessageState messageState(uint8_t status, const MessageHeaderRecord* header) {
  if (status & MIX_HELD) return MessageState::Held;
  if (status & MIX_DONE) {
    bool dated = header && header->bytes[MSG_RECEIVED_DATE_TEXT.offset] != 0;
    return dated ? MessageState::Received : MessageState::Sent;
  }
  if (status & MIX_LIVE) return MessageState::Waiting;
  return MessageState::Inactive;
}

void walkMessages(ReadOnlyBase& base, const Bytes& mix, BrdWindow& window,
                  const std::function<bool(const BaseMessage&)>& visit) {
  BaseMessage message;
  // An incomplete record at the end is ignored: 60 bytes give two records and leave 8 over.
  for (size_t at = 0; at + INDEX_RECORD_SIZE <= mix.size(); at += INDEX_RECORD_SIZE) {
    std::copy_n(mix.data() + at, INDEX_RECORD_SIZE, message.index.bytes.data());
    message.position = static_cast<uint32_t>(at / INDEX_RECORD_SIZE);
    if (isFreeSlot(message.index)) continue;
    // Unlike position, number skips free slots: with the second of three records free, the third
    // has position 2 and number 2.
    ++message.number;
    uint32_t headerOffset = indexHeaderOffset(message.index);
    message.headerInside =
        static_cast<int64_t>(headerOffset) + static_cast<int64_t>(MESSAGE_HEADER_SIZE) <=
        base.brdSize;
    // The same message object serves every visit, so without the reset below a damaged record
    // would show the header of the one before it.
    if (message.headerInside)
      std::copy_n(brdBytes(window, headerOffset, MESSAGE_HEADER_SIZE), MESSAGE_HEADER_SIZE,
                  message.header.bytes.data());
    else
      message.header = MessageHeaderRecord{};
    if (!visit(message)) return;
  }
}
