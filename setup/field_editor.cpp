/*
 * Lets the operator edit one line of text in place on the screen. editField reads keys in a loop
 * and hands them to a FieldEdit, which changes its character buffer and the screen in step and
 * leaves the cursor at index after each key, because the next write starts there. Enter takes the
 * text from the buffer, Esc the copy made at the start; both then redraw the field and restore the
 * caller's cursor and attribute.
 */
#include "setup/field_editor.h"

#include <algorithm>
#include <array>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// The word-jump keys stop at the start of a word, a word being what lies
// between these.
bool isWordDelimiter(uint8_t ch) {
  return ch == ' ' || ch == '.' || ch == '\\';
}

uint8_t attributeOf(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>(foreground + 16 * background);
}

// One call of the editor. Characters are numbered from 1 as in the
// length-prefixed string the editor works on; the buffer holds the whole
// capacity so that a value longer than the field survives until Enter cuts
// it.
struct FieldEdit {
  int x;
  int y;
  int width;
  std::array<uint8_t, FIELD_TEXT_CAPACITY + 2> chars;
  // Only the first drawing uses this; later the end of the text is found by its blanks.
  int length;
  // Runs from 1 to width + 1, where width + 1 is behind the field and typing, Del and Ctrl+End do
  // nothing.
  int index = 1;
  bool insert = false;

  void placeCursor() const { gotoXY(x + index - 1, y); }

  void writeBlanks(int count) const {
    for (int i = 0; i < count; ++i) writeChar(' ');
  }

  void writeChars(int from, int to) const {
    for (int i = from; i <= to; ++i) writeChar(chars[i]);
  }

  void eraseField() {
    gotoXY(x, y);
    writeBlanks(width);
    std::fill(chars.begin() + 1, chars.begin() + 1 + width, ' ');
    gotoXY(x, y);
  }

  // Finds the last place with a non-blank directly before it: ABC in a field of 10 gives 4. If
  // that place is itself filled, it is the last one, and the cursor goes to width + 1.
  void end() {
    int j = 1;
    for (int k = width; k >= 2; --k) {
      if (chars[k - 1] != ' ') {
        j = k;
        break;
      }
    }
    index = chars[j] == ' ' ? j : width + 1;
  }

  void deleteAtCursor() {
    if (index > width) return;
    for (int i = index; i < width; ++i) {
      chars[i] = chars[i + 1];
      writeChar(chars[i]);
    }
    chars[width] = ' ';
    writeChar(' ');
  }

  void wordLeft() {
    if (index <= 1) return;
    int i = index - 1;
    while (i > 1 && (isWordDelimiter(chars[i]) || !isWordDelimiter(chars[i - 1]))) --i;
    index = i;
  }

  // From the first C in C:\BBS\DATA this stops at 4, the B after the backslash; with no further
  // word it ends at width + 1.
  void wordRight() {
    if (index > width) return;
    int i = index + 1;
    while (i <= width && (isWordDelimiter(chars[i]) || !isWordDelimiter(chars[i - 1]))) ++i;
    index = i;
  }

  void eraseToEnd() {
    if (index > width) return;
    for (int i = index; i <= width; ++i) {
      chars[i] = ' ';
      writeChar(' ');
    }
  }

  void extendedKey(int scanCode) {
    switch (scanCode) {
      case SCAN_HOME:
        index = 1;
        break;
      case SCAN_END:
        end();
        break;
      case SCAN_LEFT:
        if (index > 1) --index;
        break;
      case SCAN_RIGHT:
        if (index < width + 1) ++index;
        break;
      case SCAN_INSERT:
        insert = !insert;
        break;
      case SCAN_DELETE:
        deleteAtCursor();
        break;
      case SCAN_CTRL_LEFT:
        wordLeft();
        break;
      case SCAN_CTRL_RIGHT:
        wordRight();
        break;
      case SCAN_CTRL_END:
        eraseToEnd();
        break;
      default:
        break;  // Up, Down, function keys
    }
    placeCursor();
  }

  // Blanks the character without pulling the rest left, also in insert mode. The second
  // placeCursor is needed because writing moved the cursor on.
  void backspace() {
    if (index <= 1) return;
    --index;
    chars[index] = ' ';
    placeCursor();
    writeChar(' ');
    placeCursor();
  }

  // Needs index <= width, which the key loop checks. When inserting, the blank only moves the
  // screen cursor on to index + 1, where the shifted characters are drawn; the character at width
  // is lost.
  void type(uint8_t ch) {
    if (insert && index < width) {
      writeChar(' ');
      for (int i = width; i > index; --i) chars[i] = chars[i - 1];
      writeChars(index + 1, width);
      placeCursor();
    }
    writeChar(ch);
    chars[index] = ch;
    ++index;
    placeCursor();
  }

  // Enter: the text ends at its last non-blank character within the field.
  std::string accepted() const {
    int last = width;
    while (last > 0 && chars[last] == ' ') --last;
    return std::string(reinterpret_cast<const char*>(chars.data() + 1), last);
  }
};

}  // namespace

void editField(int column, int row, std::string& text, int width, const FieldColours& colours) {
  // With width at most 255, index reaches 256 at most, the last element of chars.
  width = std::clamp(width, 1, FIELD_TEXT_CAPACITY);
  if (text.size() > FIELD_TEXT_CAPACITY) text.resize(FIELD_TEXT_CAPACITY);

  uint8_t savedAttribute = textAttribute();
  int savedX = whereX();
  int savedY = whereY();
  const std::string original = text;

  FieldEdit edit{column, row, width, {}, static_cast<int>(text.size())};
  edit.chars.fill(' ');
  std::copy(text.begin(), text.end(), edit.chars.begin() + 1);

  gotoXY(column, row);
  setTextAttribute(attributeOf(colours.editForeground, colours.editBackground));
  edit.writeBlanks(width);
  gotoXY(column, row);
  edit.writeChars(1, edit.length);
  edit.placeCursor();

  bool firstKey = true;
  for (;;) {
    int ch = readKey();
    if (firstKey) {
      firstKey = false;
      // Typing over a shown value replaces it; an editing key keeps it.
      if (ch >= 32) edit.eraseField();
    }
    // The scan code must be read here, or it would be taken as a key of its own in the next round.
    if (ch == 0) {
      edit.extendedKey(readKey());
    } else if (ch == KEY_ESC) {
      text = original;
      break;
    } else if (ch == KEY_ENTER) {
      text = edit.accepted();
      break;
    } else if (ch == KEY_BACKSPACE) {
      edit.backspace();
    } else if (ch >= 32 && edit.index <= width) {
      edit.type(static_cast<uint8_t>(ch));
    }
  }

  gotoXY(column, row);
  setTextAttribute(attributeOf(colours.doneForeground, colours.doneBackground));
  edit.writeBlanks(width);
  gotoXY(column, row);
  writeText(text);
  gotoXY(savedX, savedY);
  setTextAttribute(savedAttribute);
  flushScreen();
}

void editFieldHere(std::string& text, int width, const FieldColours& colours) {
  editField(whereX(), whereY(), text, width, colours);
}
