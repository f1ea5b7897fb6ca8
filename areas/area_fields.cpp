/*
 * Turns typed text into bytes of the area and network records, and those bytes back into lines to
 * display. applyAreaSetting splits a setting at its first equals sign and hands the value to one
 * setter. Each setter checks the whole value before it writes, so a refused setting leaves the
 * record as it was, and answers with an empty string or a message for the user. Numbers go through
 * parseNumber. The listing functions only read the records, and no file is read or written here.
 */
#include "areas/area_fields.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "datafiles/bytes.h"
#include "platform/ascii.h"

namespace {

// Accepts a whole decimal or 0x number within low to high. from_chars stops at the first foreign
// character, so the test on end is what refuses "12a". value may already be overwritten when the
// answer is false, as with 256 against a high of 255, so callers use it only after true.
bool parseNumber(std::string_view text, long low, long high, long& value) {
  if (text.empty()) return false;
  int base = 10;
  // A bare "0x" stays decimal: from_chars reads the 0, stops at the x, and the text is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// A text field takes printable characters only: a control character would
// end up in the console line, the log or a DOS path.
bool isPrintable(std::string_view text) {
  // Read as unsigned, a byte such as 0x82 is 130 and passes; as a signed char it would be negative
  // and count as a control character.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string setText(BoardRecord& board, Field field, std::string_view name,
                    std::string_view value) {
  // The limit counts bytes. An empty value passes and clears the text.
  if (value.size() > field.capacity)
    return std::string(name) + " takes at most " + std::to_string(field.capacity) + " characters";
  if (!isPrintable(value)) return std::string(name) + " takes no control characters";
  putPString(board.bytes.data(), field, value);
  return {};
}

std::string setFileName(BoardRecord& board, std::string_view value) {
  if (value.empty() || value.size() > BOARD_FILE_NAME.capacity)
    return "file takes a DOS base name of 1 to 8 characters";
  // A dot is refused too, so no extension can get in. isalnum needs the unsigned value, since a
  // negative one is undefined.
  for (unsigned char c : value)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '$' || c == '!' || c == '#'))
      return "file takes letters, digits and _ - $ ! # only (the message base name)";
  // Stored in upper case whatever was typed: "town" becomes TOWN.
  putPString(board.bytes.data(), BOARD_FILE_NAME, asciiUpper(value));
  return {};
}

std::string setHolding(BoardRecord& board, std::string_view value) {
  std::string path(value);
  // The path is a prefix of the file names, so it must end with one.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  // "C:" has become "C:\" by now and passes with three characters. An empty value is still empty
  // and stops here, before path[0] and path[1] are read.
  if (path.size() < 3 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':')
    return "holding takes a DOS path with its drive, such as C:\\FIDO\\GENERAL\\";
  // The length check sees the added backslash, so a path that fills the field without one is
  // refused; the longer name in the message explains why.
  return setText(board, BOARD_HOLDING_PATH, "holding (with its trailing backslash)", path);
}

std::string setType(BoardRecord& board, std::string_view value) {
  // Only the names are compared in lower case. A plain number reaches types that have no name
  // here, which areaTypeName then shows as "type N".
  std::string lower = asciiLower(value);
  long type = 0;
  if (lower == "echomail" || lower == "echo")
    type = AREA_ECHOMAIL;
  else if (lower == "xmail")
    type = AREA_XMAIL;
  else if (lower == "none")
    type = AREA_NONE;
  else if (!parseNumber(value, -32768, 32767, type))
    return "type takes echomail, xmail, none or a number";
  putInteger(board.bytes.data(), BOARD_AREA_TYPE, static_cast<int16_t>(type));
  return {};
}

// Only zone, net and node are stored for an area, so 2:250/9.3 is refused rather than losing its
// point, while 2:250/9.0 passes. A typed zone 0 is refused because it would read back as the
// system's address.
std::string setAddress(BoardRecord& board, std::string_view value) {
  NetworkAddress address;
  if (asciiLower(value) == "system") {
    // zone 0 means the system's address
  } else if (!parseNetworkAddress(value, address) || address.point != 0 || address.zone == 0) {
    return "address takes zone:net/node (zone 1 or above) or system";
  }
  // All three numbers are written for "system" as well, so no net or node of an earlier address
  // stays behind.
  putInteger(board.bytes.data(), BOARD_AREA_ZONE, address.zone);
  putInteger(board.bytes.data(), BOARD_AREA_NET, address.net);
  putInteger(board.bytes.data(), BOARD_AREA_NODE, address.node);
  return {};
}

std::string setByte(BoardRecord& board, size_t offset, long high, std::string_view name,
                    std::string_view value) {
  long number = 0;
  // high is also the limit quoted in the message; the hexadecimal hint appears only for a full
  // byte.
  if (!parseNumber(value, 0, high, number))
    return std::string(name) + " takes a number from 0 to " + std::to_string(high) +
           (high == 255 ? " (0x00 to 0xFF)" : "");
  putByte(board.bytes.data(), offset, static_cast<uint8_t>(number));
  return {};
}

std::string setColours(BoardRecord& board, std::string_view value) {
  // normal,quote,kludge,origin: the BBS's colour numbers 0 to 9.
  long colours[4];
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    // The first three pieces end at a comma and the last takes all the rest. For "1,3,9,5" the
    // pieces start at 0, 2, 4 and 6; with a fifth number the last piece would be "5,7", which
    // parseNumber refuses.
    size_t comma = k < 3 ? value.find(',', start) : value.size();
    if (comma == std::string_view::npos ||
        !parseNumber(value.substr(start, comma - start), 0, 9, colours[k]))
      return "colours takes four colour numbers 0 to 9: normal,quote,kludge,origin";
    start = comma + 1;
  }
  if (start != value.size() + 1)
    return "colours takes four colour numbers 0 to 9: normal,quote,kludge,origin";
  // Same order as the typed colours. Writing starts only now, when all four have been read, so a
  // bad fourth colour cannot leave three new ones behind.
  const size_t offsets[4] = {BOARD_NORMAL_COLOUR, BOARD_QUOTE_COLOUR, BOARD_KLUDGE_COLOUR,
                             BOARD_ORIGIN_COLOUR};
  for (int k = 0; k < 4; ++k)
    putByte(board.bytes.data(), offsets[k], static_cast<uint8_t>(colours[k]));
  return {};
}

std::string hexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

// Cuts the text at its separators: in "2:250/17.3" the colon is at 1, the slash at 5 and the dot
// at 8, giving 2, 250, 17 and 3. Without a dot the point is 0. address is assigned only at the
// end, so it keeps its old value on false.
bool parseNetworkAddress(std::string_view text, NetworkAddress& address) {
  size_t colon = text.find(':');
  size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return false;
  // Searched from the slash on, so only a dot behind the node starts a point. One in the net, as
  // in "2:2.5/1", stays in that piece and fails as a number.
  size_t dot = text.find('.', slash);
  long zone, net, node, point = 0;
  if (!parseNumber(text.substr(0, colon), 0, 32767, zone) ||
      !parseNumber(text.substr(colon + 1, slash - colon - 1), 0, 32767, net))
    return false;
  std::string_view nodeText = text.substr(
      slash + 1, dot == std::string_view::npos ? std::string_view::npos : dot - slash - 1);
  if (!parseNumber(nodeText, 0, 32767, node)) return false;
  if (dot != std::string_view::npos && !parseNumber(text.substr(dot + 1), 0, 32767, point))
    return false;
  // Only decimal numbers: parseNumber also takes 0x for the flag bytes.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ':' || c == '/' || c == '.'))
      return false;
  address = {static_cast<int16_t>(zone), static_cast<int16_t>(net), static_cast<int16_t>(node),
             static_cast<int16_t>(point)};
  return true;
}

void setNetworkAddress(NetworkRecord& network, const NetworkAddress& address) {
  // The point is written too, so an address given without one resets the stored point to 0.
  putInteger(network.bytes.data(), NET_ZONE, address.zone);
  putInteger(network.bytes.data(), NET_NET, address.net);
  putInteger(network.bytes.data(), NET_NODE, address.node);
  putInteger(network.bytes.data(), NET_POINT, address.point);
}

std::string applyAreaSetting(BoardRecord& board, std::string_view setting) {
  // Only the first equals sign divides, so "title=a=b" stores "a=b". The field name is matched in
  // any case; the value goes on as typed.
  size_t equals = setting.find('=');
  if (equals == std::string_view::npos || equals == 0) return "a setting has the form field=value";
  std::string field = asciiLower(setting.substr(0, equals));
  std::string_view value = setting.substr(equals + 1);
  if (field == "title") return setText(board, BOARD_TITLE, field, value);
  if (field == "file") return setFileName(board, value);
  if (field == "type") return setType(board, value);
  if (field == "holding") return setHolding(board, value);
  if (field == "origin") return setText(board, BOARD_ORIGIN_TEXT, field, value);
  if (field == "address") return setAddress(board, value);
  if (field == "text-flags") return setByte(board, BOARD_TEXT_FLAGS, 255, field, value);
  if (field == "area-flags") return setByte(board, BOARD_AREA_FLAGS, 255, field, value);
  if (field == "colours" || field == "colors") return setColours(board, value);
  return "unknown field '" + field +
         "' (title, file, type, holding, origin, address, text-flags, area-flags, colours)";
}

std::string areaTypeName(int16_t type) {
  if (type == AREA_ECHOMAIL) return "EchoMail";
  if (type == AREA_XMAIL) return "XMail";
  if (type == AREA_NONE) return "none";
  return "type " + std::to_string(type);
}

NetworkAddress areaAddress(const BoardRecord& board, const NetworkAddress& systemAddress) {
  // Starts from the system's address so that the point stays: with system 2:250/1.3, an area of
  // 3:30/4 yields 3:30/4.3.
  NetworkAddress address = systemAddress;
  if (boardAreaZone(board) != 0) {
    address.zone = boardAreaZone(board);
    address.net = boardAreaNet(board);
    address.node = boardAreaNode(board);
  }
  return address;
}

std::vector<std::string> areaListLines(const std::vector<BoardRecord>& boards) {
  std::vector<std::string> lines;
  char line[200];
  std::snprintf(line, sizeof line, "%-3s %-8s  %-8s  %-40s  %s", "#", "file", "type", "holding",
                "title");
  lines.push_back(line);
  for (size_t k = 0; k < boards.size(); ++k) {
    const BoardRecord& board = boards[k];
    // The first column is the position in the file, counted from 0, the same number the "exists
    // already (#N)" messages give. snprintf cuts a line that would not fit the buffer.
    std::snprintf(line, sizeof line, "%-3zu %-8s  %-8s  %-40s  %s", k, boardFileName(board).c_str(),
                  areaTypeName(boardAreaType(board)).c_str(), boardHoldingPath(board).c_str(),
                  boardTitle(board).c_str());
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> areaDetailLines(const BoardRecord& board,
                                         const NetworkAddress& systemAddress) {
  std::string address = boardAreaZone(board) == 0
                            ? "system (" + formatNetworkAddress(systemAddress) + ")"
                            : formatNetworkAddress(areaAddress(board, systemAddress));
  std::string colours = std::to_string(boardNormalColour(board)) + "," +
                        std::to_string(boardQuoteColour(board)) + "," +
                        std::to_string(boardKludgeColour(board)) + "," +
                        std::to_string(boardOriginColour(board));
  return {
      "file:        " + boardFileName(board),
      "title:       " + boardTitle(board),
      "type:        " + areaTypeName(boardAreaType(board)),
      "holding:     " + boardHoldingPath(board),
      "origin:      " + boardOriginText(board),
      "address:     " + address,
      "text-flags:  " + hexByte(boardTextFlags(board)),
      "area-flags:  " + hexByte(boardAreaFlags(board)),
      "colours:     " + colours,
      "next serial: " + std::to_string(boardNextSerial(board)),
  };
}

std::vector<std::string> networkDetailLines(const NetworkRecord& network) {
  const uint8_t* r = network.bytes.data();
  return {
      "address: " + formatNetworkAddress(networkAddress(network)),
      "origin:  " + networkOriginText(network),
      "colours of new areas: " + std::to_string(getByte(r, NET_DEFAULT_NORMAL_COLOUR)) + "," +
          std::to_string(getByte(r, NET_DEFAULT_QUOTE_COLOUR)) + "," +
          std::to_string(getByte(r, NET_DEFAULT_KLUDGE_COLOUR)) + "," +
          std::to_string(getByte(r, NET_DEFAULT_ORIGIN_COLOUR)),
  };
}
