/*
 * Builds the page for one message by walking the area's index up to the wanted number, then laying
 * out labelled header lines, a blank line and the coloured text. The walk and the text read share
 * one BrdWindow, so text that the header's read already brought in costs no second read. Each
 * stored line is split into runs of one colour by messageTextLines.
 */
#include "bases/message_page.h"

#include <algorithm>

#include "bases/base_list.h"
#include "bases/base_walk.h"
#include "datafiles/message_base.h"
#include "mailproc/format/pstring_text.h"

namespace {

// More text than any message holds: DOVRECAL stores and sends at most
// 16,383 bytes, the BBS about as much. A damaged length reads no further.
constexpr uint32_t MAX_TEXT_READ = 1 << 20;

constexpr int LABEL_COLOUR = 3;
constexpr int VALUE_COLOUR = 7;

// Takes a digit character or a plain number: '3' and 3 both give 3, while '9' gives 7.
int viewerColour(uint8_t digit) {
  int n = (digit >= '0' && digit <= '9') ? digit - '0' : digit;
  return std::min(n, 7);
}

ColourLine labelled(const std::string& label, const std::string& value) {
  ColourLine line;
  line.push_back(
      {LABEL_COLOUR, Bytes(reinterpret_cast<const uint8_t*>(label.data()), label.size())});
  line.push_back(
      {VALUE_COLOUR, Bytes(reinterpret_cast<const uint8_t*>(value.data()), value.size())});
  return line;
}

}  // namespace

std::vector<ColourLine> messageTextLines(const uint8_t* text, size_t length, uint8_t normalColour) {
  std::vector<ColourLine> lines;
  for (const std::string& content : readLineRecords(text, length)) {
    ColourLine line;
    int colour = viewerColour(normalColour);
    for (size_t i = 0; i < content.size(); ++i) {
      uint8_t b = static_cast<uint8_t>(content[i]);
      // A marker without a colour digit behind it is ordinary text, so a lone "^" at the end of a
      // line is kept.
      if ((b == 0x03 || b == '^') && i + 1 < content.size() &&
          isColourDigit(static_cast<uint8_t>(content[i + 1]))) {
        colour = viewerColour(static_cast<uint8_t>(content[++i]));
        continue;
      }
      // A run begins only when a visible byte needs it, so codes in a row or at a line's end leave
      // no empty runs. With normal colour 7, "A^3B" gives "A" in 7 and "B" in 3.
      if (line.empty() || line.back().colour != colour) line.push_back({colour, {}});
      line.back().text += b;
    }
    // An empty record still adds a line without runs, which keeps the blank lines of the message.
    lines.push_back(std::move(line));
  }
  return lines;
}

MessagePage readMessagePage(const BoardSite& site, const BaseArea& area, uint32_t number) {
  ReadOnlyBase base;
  openReadOnlyBase(site, area, base);
  Bytes mix = base.mixFound ? readWholeFile(base.mix, base.mixSize, base.mixName) : Bytes{};
  BrdWindow window(base);
  BaseMessage found;
  uint32_t count = 0;
  walkMessages(base, mix, window, [&](const BaseMessage& message) {
    // When the walk ends without a match, this is the number of the last used record, and so the
    // total for the error text.
    count = message.number;
    if (message.number != number) return true;
    found = message;
    return false;
  });
  // Numbers start at 1, so 0 means that nothing was copied into found; asking for message 0 ends
  // here too.
  if (found.number == 0)
    failTool("no message #" + std::to_string(number) + " in " + area.name + " (it holds " +
             std::to_string(count) + ")");
  ListedMessage listed = listedMessage(area, found);
  MessagePage page;
  page.title = area.name + " #" + std::to_string(number) + ": " + listed.subject;
  page.lines.push_back(labelled("Area:    ", area.name + " #" + std::to_string(number)));
  if (found.headerInside) {
    page.lines.push_back(labelled("From:    ", listed.from));
    page.lines.push_back(labelled("To:      ", listed.to));
    page.lines.push_back(labelled("Subject: ", listed.subject));
  }
  page.lines.push_back(labelled("Date:    ", formatPostedAt(listed.postedAt)));
  page.lines.push_back(
      labelled("Serial:  ", std::to_string(listed.serial) + ", " + messageStateName(listed.state)));
  if (!found.headerInside) {
    page.lines.push_back(labelled("Damaged: ", "its header lies outside " + base.brdName +
                                                   " (talvenor-base check " + area.name + ")"));
    // Without a real header there is no text offset or length to go by, so the page ends here.
    return page;
  }
  page.lines.emplace_back();
  int64_t textAt = headerTextOffset(found.header);
  // Keeps the read inside the file, as brdBytes requires: with text at 900 in a file of 1,000
  // bytes, a stated length of 400 becomes 100. An offset past the end gives 0, and no text is
  // read.
  int64_t length = std::min<int64_t>(
      {headerTextLength(found.header), MAX_TEXT_READ, std::max<int64_t>(base.brdSize - textAt, 0)});
  if (length > 0) {
    const uint8_t* text = brdBytes(window, textAt, static_cast<size_t>(length));
    std::vector<ColourLine> lines =
        messageTextLines(text, static_cast<size_t>(length), boardNormalColour(area.record));
    page.lines.insert(page.lines.end(), lines.begin(), lines.end());
  }
  return page;
}
