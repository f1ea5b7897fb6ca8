/*
 * Draws the title screen once in memory and hands out that one finished picture. It is built in
 * layers: blank cells, the frame, the banner, the letters, their shadows and last the base line.
 * The letters must come before the shadows, which are derived from the cells already drawn.
 * Showing the screen is then a plain copy into video memory.
 */
#include "setup/title_image.h"

#include <array>
#include <cstring>

namespace {

// The low four bits of an attribute colour the character, the next three its background.
// BASE_ATTRIBUTE has 7 in both, so its cells look solid light grey whatever character stands in
// them.
constexpr uint8_t BLANK_ATTRIBUTE = 0x0F;
constexpr uint8_t FRAME_ATTRIBUTE = 0x7F;  // white on light grey
constexpr uint8_t BANNER_ATTRIBUTE = 0x08;
constexpr uint8_t SHADOW_ATTRIBUTE = 0x07;
constexpr uint8_t BASE_ATTRIBUTE = 0x77;

constexpr uint8_t FULL_BLOCK = 0xDB;
constexpr uint8_t UPPER_HALF = 0xDF;
constexpr uint8_t LOWER_HALF = 0xDC;
constexpr uint8_t LIGHT_SHADE = 0xB0;
constexpr uint8_t MEDIUM_SHADE = 0xB1;
constexpr uint8_t DARK_SHADE = 0xB2;

// The letters, eight rows high: '#' a full block, 'm' a lower half, 'w' an
// upper half. Each casts a shade shadow one cell right and one row down.
constexpr int GLYPH_ROWS = 8;
// A space leaves the cell underneath as it is. The bottom row must be as long as the longest one:
// nameWidth() measures only that row, while buildImage() advances by the longest.
const char* const LETTERS[][GLYPH_ROWS] = {
    {"#######", "ww###ww", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  "},
    {"       ", "       ", " m####m", "     ##", " m#####", "##   ##", "##   ##", "w#####w"},
    {"###", " ##", " ##", " ##", " ##", " ##", " ##", "m##m"},
    {"       ", "       ", "##   ##", "##   ##", "##   ##", "w## ##w", " w###w ", "  w#w  "},
    {"       ", "       ", " m###m ", "##   ##", "#######", "##     ", "##   ##", "w#####w"},
    {"       ", "       ", "##m##m ", "###  ##", "##   ##", "##   ##", "##   ##", "##   ##"},
    {"       ", "       ", " m###m ", "##   ##", "##   ##", "##   ##", "##   ##", "w#####w"},
    {"       ", "       ", "##m##m ", "###  ##", "##     ", "##     ", "##     ", "##     "},
};
constexpr int LETTER_GAP = 2;
constexpr int NAME_FIRST_ROW = 3;  // screen rows, 1-based
constexpr int NAME_BASE_ROW = 12;  // a shaded base line under the name

struct Image {
  std::array<uint8_t, TITLE_IMAGE_BYTES> bytes{};

  // Rows and columns count from 1 and are not checked; row 2, column 6 gives byte 2 * (80 + 5) =
  // 170.
  uint8_t* cell(int row, int column) {
    return &bytes[2 * ((row - 1) * SCREEN_COLUMNS + column - 1)];
  }
  void put(int row, int column, uint8_t ch, uint8_t attribute) {
    uint8_t* c = cell(row, column);
    c[0] = ch;
    c[1] = attribute;
  }
  bool blank(int row, int column) { return cell(row, column)[0] == ' '; }
};

int nameWidth() {
  int width = 0;
  for (const auto& letter : LETTERS)
    width += static_cast<int>(std::strlen(letter[GLYPH_ROWS - 1])) + LETTER_GAP;
  return width - LETTER_GAP;
}

Image buildImage() {
  Image image;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int column = 1; column <= SCREEN_COLUMNS; ++column)
      image.put(row, column, ' ', BLANK_ATTRIBUTE);

  for (int column = 2; column <= 79; ++column) {
    bool corner = column == 2 || column == 79;
    image.put(1, column, corner ? FULL_BLOCK : UPPER_HALF, FRAME_ATTRIBUTE);
    image.put(TITLE_FRAME_LAST_ROW, column, corner ? FULL_BLOCK : LOWER_HALF, FRAME_ATTRIBUTE);
  }
  for (int row = 2; row < TITLE_FRAME_LAST_ROW; ++row) {
    image.put(row, 2, FULL_BLOCK, FRAME_ATTRIBUTE);
    image.put(row, 79, FULL_BLOCK, FRAME_ATTRIBUTE);
  }

  for (size_t i = 0; i < SETUP_BANNER.size(); ++i)
    image.put(2, 6 + static_cast<int>(i), static_cast<uint8_t>(SETUP_BANNER[i]), BANNER_ATTRIBUTE);

  // The letters first, then their shadows into the cells they leave blank.
  int left = 3 + (76 - nameWidth() - 1) / 2;
  // The name is 67 cells wide, so left starts at 3 + (76 - 67 - 1) / 2 = 7; the 1 leaves a column
  // for the last letter's shadow.
  int first = left;
  for (const auto& letter : LETTERS) {
    int width = 0;
    for (int r = 0; r < GLYPH_ROWS; ++r) {
      int length = static_cast<int>(std::strlen(letter[r]));
      if (length > width) width = length;
      for (int c = 0; c < length; ++c) {
        char g = letter[r][c];
        uint8_t ch = g == '#' ? FULL_BLOCK : g == 'm' ? LOWER_HALF : g == 'w' ? UPPER_HALF : 0;
        if (ch) image.put(NAME_FIRST_ROW + r, left + c, ch, FRAME_ATTRIBUTE);
      }
    }
    left += width + LETTER_GAP;
  }
  // left now stands one gap past the last letter, so last is 76 - 2 - 1 = 73. The shadow pass
  // below takes only cells in FRAME_ATTRIBUTE as sources, so a shadow never casts another.
  int last = left - LETTER_GAP - 1;
  for (int row = NAME_FIRST_ROW + GLYPH_ROWS; row > NAME_FIRST_ROW; --row)
    for (int column = last + 1; column > first; --column)
      if (image.blank(row, column) && image.cell(row - 1, column - 1)[1] == FRAME_ATTRIBUTE &&
          !image.blank(row - 1, column - 1))
        image.put(row, column,
                  image.cell(row - 1, column - 1)[0] == UPPER_HALF ? LIGHT_SHADE : MEDIUM_SHADE,
                  SHADOW_ATTRIBUTE);
  // The base line: a grey bar under the name, fading out at both ends.
  for (int column = first - 1; column <= last + 2; ++column) {
    // With first 7 and last 73 the bar spans columns 6 to 75, and columns 6, 7, 74 and 75 are its
    // light ends.
    bool end = column < first + 1 || column > last;
    image.put(NAME_BASE_ROW, column, end ? LIGHT_SHADE : DARK_SHADE,
              end ? SHADOW_ATTRIBUTE : BASE_ATTRIBUTE);
  }
  return image;
}

}  // namespace

const uint8_t* titleScreenImage() {
  // Built on the first call; later calls return the same bytes, and the pointer stays valid until
  // the program ends.
  static const Image image = buildImage();
  return image.bytes.data();
}

void showTitleScreen() {
  std::memcpy(textVideoMemory(), titleScreenImage(), TITLE_IMAGE_BYTES);
  videoMemoryChanged();
}
