/*
 * Turns the bytes of a colour text into lines of runs in one pass, and holds the two palettes that
 * a run's colour indexes. The current colour is kept outside the lines, so it carries over line
 * ends.
 */
#include "viewer/colour_text.h"

const char* const BULLETIN_SGR[8] = {"0", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
const char* const BULLETIN_RGB[8] = {"#aaaaaa", "#5555ff", "#55ff55", "#55ffff",
                                     "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

namespace {

constexpr uint8_t COLOUR_CODE = 0x03;
constexpr uint8_t CTRL_Z = 0x1A;

// The result is 0 to 7, which the palettes rely on: 5 and '5' give 5, while 9 and 'A' give 7.
int colourOfCode(uint8_t b) {
  int n = (b >= '0' && b <= '9') ? b - '0' : b;
  return n > 7 ? 7 : n;
}

}  // namespace

std::vector<ColourLine> parseColourText(const Bytes& bytes) {
  std::vector<ColourLine> lines(1);
  int colour = DEFAULT_COLOUR;
  auto put = [&](uint8_t c) {
    ColourLine& line = lines.back();
    // A run starts with a character, not with a code, so codes without text between them leave no
    // empty run.
    if (line.empty() || line.back().colour != colour) line.push_back({colour, {}});
    line.back().text += c;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    if (b == CTRL_Z) break;
    if (b == COLOUR_CODE) {
      // The second byte is consumed unseen by the tests below: 0x03 followed by CR selects colour
      // 7 and ends no line.
      if (i + 1 < bytes.size()) colour = colourOfCode(bytes[++i]);
    } else if (b == '\r' || b == '\n') {
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      put(b);
    }
  }
  // A text ending in a line end has no further line.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}
