/*
 * Turns the line records of a stored message into the body of an outgoing FidoNet message.
 * buildOutboundBody writes the control lines, then walks the records, cleaning each line and
 * asking flowsOn whether it ends with a CR or runs on into the next, and adds the tear and origin
 * lines where the rules want them. Room for that closing is set aside beforehand, so text that is
 * too long loses whole lines at its end.
 */
#include "mailproc/outbound_text.h"

#include <cstdio>
#include <string_view>

#include "datafiles/message_base.h"
#include "mailproc/fido_message.h"
#include "mailproc/pstring_text.h"

namespace {

constexpr uint8_t MARKED_LINE = 2;
constexpr std::string_view LINE_TAG = "\x60\x23\x5B";
constexpr size_t SCREEN_WIDTH = 80;
constexpr size_t FLOWING_LINE = 60;
constexpr size_t QUOTE_COLUMNS = 6;

std::string addressText(const OutboundTextRules& rules) {
  char text[64];
  std::snprintf(text, sizeof text, "%d:%d/%d.%d", static_cast<int16_t>(rules.zone),
                static_cast<int16_t>(rules.net), static_cast<int16_t>(rules.node),
                static_cast<int16_t>(rules.point));
  return text;
}

// Only a line over 60 characters counts as wrapped by the editor. A '>' in the first six columns
// marks a quote, which keeps its own line end: at index 5 the line ends hard, at index 6 it may
// flow. The length test also keeps line[0] from being read on an empty line.
bool flowsOn(std::string_view line, bool special) {
  if (special || line.size() <= FLOWING_LINE || line[0] == ' ') return false;
  if (isTearLine(line) || isOriginLine(line)) return false;
  size_t quote = line.find('>');
  return quote == std::string_view::npos || quote >= QUOTE_COLUMNS;
}

}  // namespace

size_t buildOutboundBody(const OutboundTextRules& rules, const uint8_t* baseText, size_t available,
                         size_t limit, uint8_t* body, size_t capacity) {
  std::string address = addressText(rules);
  std::string text;
  if (rules.echoMail) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08lx", static_cast<unsigned long>(rules.serial));
    text += "\x01MSGID: " + address + " " + serial + "\r";
  }
  text += "\x01PID: Dovrecal " + std::string(PROGRAM_VERSION) + "\r";
  std::string tail = "\r--- Dovrecal v" + std::string(PROGRAM_VERSION) +
                     "\r * Origin: " + rules.origin + " (" + address + ")\r";
  // Held back for the closing lines, CR LF and the zero byte.
  size_t reserve = (rules.addOrigin ? tail.size() : 0) + 3;
  size_t room = capacity > reserve ? capacity - reserve : 0;

  size_t consumed = 0;
  bool previousHard = false;
  bool originSeen = false;
  // A record is a mark byte, a length byte and the content. A length running past `available` is
  // cut by `present`, and the next test then ends the walk.
  while (consumed < limit && consumed + 2 <= available && baseText[consumed] == LINE_MARK) {
    size_t length = baseText[consumed + 1];
    const uint8_t* content = baseText + consumed + 2;
    size_t present = std::min(length, available - (consumed + 2));
    consumed += length + 2;

    std::string line = filterText(
        rules.filter,
        withoutColourCodes(std::string_view(reinterpret_cast<const char*>(content), present)));
    while (line.size() > 1 && line.back() == ' ') line.pop_back();
    bool special = false;
    if (rules.markedLines && !line.empty() && line[0] == MARKED_LINE) {
      line.erase(0, 1);
      special = true;
    }
    if (rules.taggedLines && line.starts_with(LINE_TAG)) {
      line.erase(0, LINE_TAG.size());
      special = true;
    }
    // Centred after the marks are gone, so they don't count: 20 characters get 30 spaces in front.
    if (special && rules.centre && line.size() < SCREEN_WIDTH) {
      line.insert(0, (SCREEN_WIDTH - line.size()) / 2, ' ');
    }

    // After a flowing line this CR ends the paragraph; without it an empty line would vanish into
    // the running text.
    bool breakFirst = !previousHard && (line.empty() || special);
    bool flowing = flowsOn(line, special);
    size_t piece = (breakFirst ? 1 : 0) + line.size() + 1;
    if (text.size() + piece > room) break;  // the last whole line that fits
    if (breakFirst) text += '\r';
    text += line;
    text += flowing ? ' ' : '\r';
    previousHard = !flowing;
    // Set only for a line that was written, so an origin line cut off for lack of room still gets
    // the closing lines.
    if (isStarOriginLine(line)) originSeen = true;
  }
  if (!originSeen && rules.addOrigin) text += tail;
  text += "\r\n";
  // The opening lines alone fit any buffer the mail processor uses; a
  // smaller one still gets a terminated body.
  size_t length = std::min(text.size(), capacity > 0 ? capacity - 1 : 0);
  std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), length, body);
  if (capacity > 0) body[length] = 0;
  return length;
}
