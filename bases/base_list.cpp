/*
 * Turns the messages of an area into rows and prints them as a text table or as JSON. listMessages
 * opens the base read-only and walks it, and listedMessage makes one row per message visited. Both
 * formatters work from finished rows and touch no file. A row whose headerInside is false still
 * has its number, serial, date and state, and the formatters must check that flag before showing
 * its texts.
 */
#include "bases/base_list.h"

#include <cstdio>

#include "bases/text_output.h"
#include "datafiles/message_base.h"
#include "mailproc/format/pstring_text.h"

ListedMessage listedMessage(const BaseArea& area, const BaseMessage& message) {
  ListedMessage listed;
  listed.number = message.number;
  listed.serial = indexSerial(message.index);
  listed.postedAt = unpackPostedAt(getPostedAt(message.index.bytes.data(), INDEX_POSTED_AT));
  listed.headerInside = message.headerInside;
  // Null keeps the unread header out of use: the state then rests on the index status, and the
  // texts stay empty.
  const MessageHeaderRecord* header = message.headerInside ? &message.header : nullptr;
  listed.state = messageState(indexStatus(message.index), header);
  if (header) {
    const uint8_t* h = header->bytes.data();
    bool alternative = boardTextFlags(area.record) & TF_ALT_SENDER;
    listed.from = fromPString(h, alternative ? MSG_FROM_NAME_2 : MSG_FROM_NAME_3);
    listed.to = fromPString(h, MSG_TO_NAME_1);
    listed.subject = fromPString(h, MSG_SUBJECT);
  }
  return listed;
}

std::vector<ListedMessage> listMessages(const BoardSite& site, const BaseArea& area) {
  ReadOnlyBase base;
  openReadOnlyBase(site, area, base);
  // Without a MIX file the walk gets an empty index.
  Bytes mix = base.mixFound ? readWholeFile(base.mix, base.mixSize, base.mixName) : Bytes{};
  BrdWindow window(base);
  std::vector<ListedMessage> messages;
  walkMessages(base, mix, window, [&](const BaseMessage& message) {
    messages.push_back(listedMessage(area, message));
    return true;
  });
  return messages;
}

std::string formatPostedAt(const DosDateTime& when) {
  char text[32];
  // The remainders cap the digits, so the date column keeps its width: a month of 115 prints as
  // 15.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", when.year % 10000,
                when.month % 100, when.day % 100, when.hour % 100, when.minute % 100,
                when.second % 100);
  return text;
}

namespace {

// An empty field of a header that was read stays blank, unlike an unknown one.
std::string unknownOr(const ListedMessage& m, const std::string& text) {
  return m.headerInside ? text : "?";
}

}  // namespace

std::string formatMessageList(const std::vector<ListedMessage>& messages) {
  std::string out =
      "    #     SERIAL  DATE                 STATE     FROM                  TO                "
      "    SUBJECT\n";
  for (const ListedMessage& m : messages) {
    char head[64];
    // The widths are minimums, so number 100000 shifts its row right by one. Two ten-digit values
    // take 23 characters, well within head.
    std::snprintf(head, sizeof head, "%5u %10u  ", m.number, m.serial);
    out += head;
    out += formatPostedAt(m.postedAt) + "  ";
    out += displayColumn(messageStateName(m.state), 8) + "  ";
    out += displayColumn(unknownOr(m, m.from), 20) + "  ";
    out += displayColumn(unknownOr(m, m.to), 20) + "  ";
    out += displayField(unknownOr(m, m.subject)) + "\n";
  }
  return out;
}

std::string formatListJson(const BaseArea& area, const std::vector<ListedMessage>& messages) {
  std::string out = "{\"area\": " + jsonString(area.name) + ", \"messages\": [";
  for (size_t k = 0; k < messages.size(); ++k) {
    const ListedMessage& m = messages[k];
    out += k == 0 ? "\n  " : ",\n  ";
    out += "{\"number\": " + std::to_string(m.number) +
           ", \"serial\": " + std::to_string(m.serial) + ", \"date\": \"" +
           formatPostedAt(m.postedAt) + "\", \"state\": \"" + messageStateName(m.state) + "\"";
    // null marks an unknown text, while "" is a field that was read and is empty.
    if (m.headerInside)
      out += ", \"from\": " + jsonString(m.from) + ", \"to\": " + jsonString(m.to) +
             ", \"subject\": " + jsonString(m.subject);
    else
      out += ", \"from\": null, \"to\": null, \"subject\": null";
    out += "}";
  }
  // With no rows the array closes on its own line, as "messages": []}.
  out += messages.empty() ? "]}\n" : "\n]}\n";
  return out;
}
