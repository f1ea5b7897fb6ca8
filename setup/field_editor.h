// The one-line field editor with which the operator types directory paths.
// The field shows its value in the edit colours; a printable first key
// replaces the shown value, an editing key keeps it for change; Enter
// accepts (trailing blanks dropped, cut to the field's width), Esc gives the
// value back as it came in. The accepted value is redrawn in the done
// colours.
//
// Keys: Home, End, Left, Right, Ins (insert / overwrite, overwrite first),
// Del, Ctrl+Left and Ctrl+Right (word jumps over blank, "." and "\"),
// Ctrl+End (erase to the end of the field), Backspace, Esc, Enter.
#pragma once

#include <cstdint>
#include <string>

// SETUP's: black on cyan while editing, light green on black for the
// accepted value.
struct FieldColours {
  uint8_t editForeground = 0;
  uint8_t editBackground = 3;
  uint8_t doneForeground = 10;
  uint8_t doneBackground = 0;
};

// Longest text the editor keeps (a PString of capacity 255).
constexpr int FIELD_TEXT_CAPACITY = 255;

// Edits text in a field of width 1..255 at window column and row. The text
// may be longer than the field: it is shown whole, and Enter cuts it.
void editField(int column, int row, std::string& text, int width,
               const FieldColours& colours = FieldColours{});

// editField at the cursor's current column and row.
void editFieldHere(std::string& text, int width, const FieldColours& colours = FieldColours{});
