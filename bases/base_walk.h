// The messages of a base as its index gives them, read without changing a
// byte: the .MIX whole (26 bytes a message), the .BRD through a window of
// large reads, so that a base whose messages lie one behind the other, as
// the BBS and DOVRECAL write them, is read once from its start to its end.
//
// A message's number in its area counts the used index records from 1 in
// index order, free slots passed over: the number DOVRECAL's SCAN shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bases/base_site.h"
#include "datafiles/message_base.h"

// Reads of the .BRD at any offset, served from the last large read while
// they fall inside it.
struct BrdWindow {
  explicit BrdWindow(ReadOnlyBase& b) : base(b) {}
  ReadOnlyBase& base;
  // The bytes of the last read, [start, start + size) of the .BRD; the
  // buffer is kept from read to read (capacity), never cleared.
  std::unique_ptr<uint8_t[]> buffer;
  size_t capacity = 0;
  size_t size = 0;
  int64_t start = 0;
};
// The bytes [offset, offset + length) of the .BRD, which must lie inside
// the file; fails naming the file when the read fails or comes up short
// (the file shrank under us).
const uint8_t* brdBytes(BrdWindow& window, int64_t offset, size_t length);

// What a message's index record and header say, as list and read show it.
enum class MessageState { Waiting, Sent, Held, Received, Inactive };
// "waiting", "sent", "held", "received", "inactive".
const char* messageStateName(MessageState state);
// MIX_HELD: held; MIX_LIVE without MIX_DONE: waiting to be sent; MIX_DONE:
// received when the header carries the FidoNet date it came with, sent
// otherwise (the BBS's own messages carry none); neither bit: inactive.
MessageState messageState(uint8_t status, const MessageHeaderRecord* header);

struct BaseMessage {
  uint32_t number = 0;    // in the area, from 1
  uint32_t position = 0;  // the index record's place in the .MIX
  IndexRecord index;
  bool headerInside = false;  // the whole header lies inside the .BRD
  MessageHeaderRecord header;
};

// Calls visit for every used index record in order, with its header when
// it lies inside the .BRD; visit returns false to stop the walk.
void walkMessages(ReadOnlyBase& base, const Bytes& mix, BrdWindow& window,
                  const std::function<bool(const BaseMessage&)>& visit);
