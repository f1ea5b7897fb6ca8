// talvenor-base list: one row per message of an area, in index order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bases/base_site.h"
#include "bases/base_walk.h"
#include "platform/dos_date_time.h"

// A message as list shows it; texts in CP437 with their colour codes
// removed.
struct ListedMessage {
  uint32_t number = 0;
  uint32_t serial = 0;
  DosDateTime postedAt;
  std::string from, to, subject;
  MessageState state = MessageState::Inactive;
  bool headerInside = false;  // else from, to and subject are unknown
};

// The sender as DOVRECAL sends it: fromName2 when the area has
// TF_ALT_SENDER, fromName3 otherwise.
ListedMessage listedMessage(const BaseArea& area, const BaseMessage& message);
std::vector<ListedMessage> listMessages(const BoardSite& site, const BaseArea& area);

// "1996-02-05 13:45:30"
std::string formatPostedAt(const DosDateTime& when);
std::string formatMessageList(const std::vector<ListedMessage>& messages);
// One JSON object: the area and its messages.
std::string formatListJson(const BaseArea& area, const std::vector<ListedMessage>& messages);
