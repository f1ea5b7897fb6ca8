/*
 * Drives the field editor with scripted keys and checks the text it returns, the cells it draws
 * and where it leaves the cursor. SetupTestHost::run gives 0 when the editor came to its end and
 * 255 when the keys ran out first. One table of cases ends its keys with Enter or Esc and compares
 * the resulting text; another leaves the field open, so that the screen can be read in the middle
 * of editing. The single tests cover colours, restored state, windows and terminal key sequences.
 */
#include "setup/field_editor.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "setup/setup_test_host.h"
#include "testsupport/param_names.h"

namespace {

// Keys as the keyboard hands them over: an extended key is 0 and its scan
// code.
std::string extended(int scanCode) {
  // Built with a count, because a literal "\0" turned into a std::string would be empty.
  return std::string(1, '\0') + static_cast<char>(scanCode);
}
const std::string HOME = extended(SCAN_HOME);
const std::string END = extended(SCAN_END);
const std::string LEFT = extended(SCAN_LEFT);
const std::string RIGHT = extended(SCAN_RIGHT);
const std::string UP = extended(SCAN_UP);
const std::string DOWN = extended(SCAN_DOWN);
const std::string F1 = extended(0x3B);
const std::string INS = extended(SCAN_INSERT);
const std::string DEL = extended(SCAN_DELETE);
const std::string CTRL_LEFT = extended(SCAN_CTRL_LEFT);
const std::string CTRL_RIGHT = extended(SCAN_CTRL_RIGHT);
const std::string CTRL_END = extended(SCAN_CTRL_END);
const std::string ENTER = "\r";
// The same byte opens the terminal sequences, such as \x1b[F for End; the cases that use this
// constant have it as their last key.
const std::string ESC = "\x1b";
const std::string BACKSPACE = "\b";

std::string times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

constexpr int FIELD_X = 10;
constexpr int FIELD_Y = 5;

// keys has to end with Enter or Esc, since GiveTheText expects the editor to return; result is the
// text as the caller then sees it.
struct EditCase {
  const char* what;
  std::string value;
  int width;
  std::string keys;
  std::string result;
};

void PrintTo(const EditCase& edit, std::ostream* out) {
  *out << edit.what;
}

class EditFieldKeys : public testing::TestWithParam<EditCase> {};

TEST_P(EditFieldKeys, GiveTheText) {
  const EditCase& edit = GetParam();
  SetupTestHost host;
  std::string text = edit.value;
  // Exit code 0 is asserted first: if the keys ran out, the editor would not have stored a result
  // and the comparison would say nothing.
  ASSERT_EQ(0, host.run([&] { editField(FIELD_X, FIELD_Y, text, edit.width); }, edit.keys));
  EXPECT_EQ(edit.result, text);
}

// 65 characters, so a field of 60 cuts off the last five, DATA and its backslash. It must stay
// longer than 60 for the two cases that use it.
const std::string LONG_VALUE =
    "C:\\A-VERY-LONG-START-DIRECTORY\\WITH-SEVERAL\\LEVELS\\BELOW\\IT\\DATA\\";

// Places count from 1. In the End case with "A   E", the last place that has a non-blank directly
// before it is 2, so x lands there. Twelve times Right in a field of 10 stops at 11; Left goes to
// 10 and x follows four blanks. Ctrl+Right three times in C:\BBS\DATA goes from 1 to 4, 8 and 21,
// behind the field of 20, where x is ignored. In the one-character field End goes to 2, Backspace
// blanks place 1 and z fills it.
INSTANTIATE_TEST_SUITE_P(
    Table, EditFieldKeys,
    testing::Values(
        EditCase{"Enter first keeps the value", "C:\\BBS\\DATA\\", 60, ENTER, "C:\\BBS\\DATA\\"},
        EditCase{"Enter drops trailing blanks only", "  A B  ", 10, ENTER, "  A B"},
        EditCase{"Enter on an empty field", "", 10, ENTER, ""},
        EditCase{"printable first key replaces the value", "C:\\BBS\\DATA\\", 60,
                 "D:\\MSGS" + ENTER, "D:\\MSGS"},
        EditCase{"a blank first key erases the value too", "ABCDE", 10, " " + ENTER, ""},
        EditCase{"Home first keeps the value", "ABCDE", 10, HOME + "x" + ENTER, "xBCDE"},
        EditCase{"Left first keeps the value", "ABCDE", 10, LEFT + ENTER, "ABCDE"},
        EditCase{"Right", "ABCDE", 10, RIGHT + RIGHT + "x" + ENTER, "ABxDE"},
        EditCase{"Left", "ABCDE", 10, END + LEFT + LEFT + "x" + ENTER, "ABCxE"},
        EditCase{"Right stops behind the field", "ABCDE", 10, times(12, RIGHT) + LEFT + "x" + ENTER,
                 "ABCDE    x"},
        EditCase{"End goes behind the last character", "ABC", 10, END + "DE" + ENTER, "ABCDE"},
        EditCase{"End on a full field rests behind it", "ABCDE", 5, END + "x" + ENTER, "ABCDE"},
        EditCase{"End looks at the characters before each place", "A   E", 5, END + "x" + ENTER,
                 "Ax  E"},
        EditCase{"End on an empty field", "", 10, END + "x" + ENTER, "x"},
        EditCase{"overwrite is the start mode", "ABCDE", 10, HOME + "xy" + ENTER, "xyCDE"},
        EditCase{"Ins inserts", "ABCDE", 10, HOME + INS + "xy" + ENTER, "xyABCDE"},
        EditCase{"insert pushes the last character out", "ABCDE", 5, HOME + INS + "x" + ENTER,
                 "xABCD"},
        EditCase{"insert at the last place overwrites", "ABCDE", 5, END + LEFT + INS + "x" + ENTER,
                 "ABCDx"},
        EditCase{"Ins toggles back to overwrite", "ABCDE", 10, HOME + INS + INS + "x" + ENTER,
                 "xBCDE"},
        EditCase{"Del pulls the rest left", "ABCDE", 10, HOME + RIGHT + DEL + ENTER, "ACDE"},
        EditCase{"Del twice", "ABCDE", 10, HOME + DEL + DEL + ENTER, "CDE"},
        EditCase{"Del at the last place", "ABCDE", 5, HOME + times(4, RIGHT) + DEL + ENTER, "ABCD"},
        EditCase{"Del behind the field does nothing", "ABCDE", 5, END + DEL + ENTER, "ABCDE"},
        EditCase{"Ctrl+Left to the start of the word", "C:\\BBS\\DATA", 20,
                 END + CTRL_LEFT + "X" + ENTER, "C:\\BBS\\XATA"},
        EditCase{"Ctrl+Left over a backslash", "C:\\BBS\\DATA", 20,
                 END + CTRL_LEFT + CTRL_LEFT + "X" + ENTER, "C:\\XBS\\DATA"},
        EditCase{"Ctrl+Left at the start", "C:\\BBS\\DATA", 20, HOME + CTRL_LEFT + "X" + ENTER,
                 "X:\\BBS\\DATA"},
        EditCase{"Ctrl+Right to the next word", "C:\\BBS\\DATA", 20,
                 HOME + CTRL_RIGHT + "X" + ENTER, "C:\\XBS\\DATA"},
        EditCase{"Ctrl+Right again", "C:\\BBS\\DATA", 20,
                 HOME + CTRL_RIGHT + CTRL_RIGHT + "X" + ENTER, "C:\\BBS\\XATA"},
        EditCase{"Ctrl+Right over blanks and dots", "MY FILE.TXT", 20,
                 HOME + CTRL_RIGHT + CTRL_RIGHT + "x" + ENTER, "MY FILE.xXT"},
        EditCase{"Ctrl+Right from the last word runs behind the field", "C:\\BBS\\DATA", 20,
                 HOME + times(3, CTRL_RIGHT) + "x" + ENTER, "C:\\BBS\\DATA"},
        EditCase{"Ctrl+End erases to the end", "ABCDE", 10, HOME + RIGHT + RIGHT + CTRL_END + ENTER,
                 "AB"},
        EditCase{"Ctrl+End behind the field does nothing", "ABCDE", 5, END + CTRL_END + ENTER,
                 "ABCDE"},
        EditCase{"Backspace blanks the character before", "ABCDE", 10,
                 END + BACKSPACE + BACKSPACE + ENTER, "ABC"},
        EditCase{"Backspace leaves the characters to its right", "ABCDE", 10,
                 HOME + RIGHT + RIGHT + BACKSPACE + ENTER, "A CDE"},
        EditCase{"Backspace at the start does nothing", "ABCDE", 10, HOME + BACKSPACE + ENTER,
                 "ABCDE"},
        EditCase{"Backspace first keeps the value", "ABCDE", 10, BACKSPACE + ENTER, "ABCDE"},
        EditCase{"Up, Down and function keys do nothing", "ABCDE", 10, UP + DOWN + F1 + ENTER,
                 "ABCDE"},
        EditCase{"control characters are ignored", "ABCDE", 10, "\x01\x7" + ENTER, "ABCDE"},
        EditCase{"Esc gives back the value after edits", "ABCDE", 10, "xyz" + ESC, "ABCDE"},
        EditCase{"Esc after erasing", "ABCDE", 10, HOME + CTRL_END + ESC, "ABCDE"},
        EditCase{"overwrite stops at the end of the field", "", 3, "abcdef" + ENTER, "abc"},
        EditCase{"Enter cuts a long value to the width", LONG_VALUE, 60, ENTER,
                 LONG_VALUE.substr(0, 60)},
        EditCase{"Esc keeps a long value whole", LONG_VALUE, 60, ESC, LONG_VALUE},
        EditCase{"a field one character wide", "AB", 1, END + BACKSPACE + "z" + ENTER, "z"},
        EditCase{"typed bytes are kept as they are", "", 10, "\xE9\x84" + ENTER, "\xE9\x84"}),
    ReadableParamName());

// The field covers columns 10 to 14, so 9 and 15 must keep 0x07. 0x30 is black (0) on cyan (3),
// and the blanks behind AB have it too.
TEST(EditField, DrawsTheFieldInTheEditColours) {
  SetupTestHost host;
  std::string text = "AB";
  // The keys run out while the field is open, so the screen shows it as
  // it is being edited.
  EXPECT_EQ(255, host.run([&] { editField(FIELD_X, FIELD_Y, text, 5); }));
  EXPECT_EQ("AB   ", screenText(FIELD_X, FIELD_Y, 5));
  for (int column = FIELD_X; column < FIELD_X + 5; ++column)
    EXPECT_EQ(0x30, screenAttribute(column, FIELD_Y)) << column;
  EXPECT_EQ(0x07, screenAttribute(FIELD_X - 1, FIELD_Y));
  EXPECT_EQ(0x07, screenAttribute(FIELD_X + 5, FIELD_Y));
  EXPECT_EQ(FIELD_X, whereX());
  EXPECT_EQ(FIELD_Y, whereY());
}

// End rests at place 6, Backspace blanks the E, and Enter drops the blank. All six cells must turn
// to 0x0A, light green on black, so that none keeps the edit colours.
TEST(EditField, RedrawsTheAcceptedValueInTheDoneColours) {
  SetupTestHost host;
  std::string text = "ABCDE";
  host.run([&] { editField(FIELD_X, FIELD_Y, text, 6); }, END + BACKSPACE + ENTER);
  EXPECT_EQ("ABCD  ", screenText(FIELD_X, FIELD_Y, 6));
  for (int column = FIELD_X; column < FIELD_X + 6; ++column)
    EXPECT_EQ(0x0A, screenAttribute(column, FIELD_Y)) << column;
}

TEST(EditField, EscRedrawsTheValueAsItCameIn) {
  SetupTestHost host;
  std::string text = "ABCDE";
  host.run([&] { editField(FIELD_X, FIELD_Y, text, 6); }, "xy" + ESC);
  EXPECT_EQ("ABCDE ", screenText(FIELD_X, FIELD_Y, 6));
  EXPECT_EQ(0x0A, screenAttribute(FIELD_X, FIELD_Y));
}

// The third cell is a blank behind AB, which shows the field's colour without any text. It is read
// between the two runs, as the second run paints it again. 14 + 16 * 1 is 0x1E and 12 + 16 * 4 is
// 0x4C.
TEST(EditField, UsesTheFourColourSettings) {
  SetupTestHost host;
  const FieldColours colours{14, 1, 12, 4};
  std::string text = "AB";
  host.run([&] { editField(FIELD_X, FIELD_Y, text, 3, colours); });
  uint8_t editing = screenAttribute(FIELD_X + 2, FIELD_Y);
  host.run([&] { editField(FIELD_X, FIELD_Y, text, 3, colours); }, ENTER);
  uint8_t done = screenAttribute(FIELD_X + 2, FIELD_Y);
  EXPECT_EQ(0x1E, editing);
  EXPECT_EQ(0x4C, done);
}

TEST(EditField, RestoresTheCursorAndTheAttribute) {
  SetupTestHost host;
  std::string text = "AB";
  int x = 0, y = 0;
  uint8_t attribute = 0;
  host.run(
      [&] {
        gotoXY(3, 2);
        setTextAttribute(0x1E);
        editField(FIELD_X, FIELD_Y, text, 5);
        x = whereX();
        y = whereY();
        attribute = textAttribute();
      },
      "CD" + ENTER);
  EXPECT_EQ("CD", text);
  EXPECT_EQ(3, x);
  EXPECT_EQ(2, y);
  EXPECT_EQ(0x1E, attribute);
}

// keys leaves out Enter and Esc, as the editor would redraw the field and move the cursor away on
// ending.
struct ShownCase {
  const char* what;
  std::string value;
  int width;
  std::string keys;
  std::string shown;
  int cursorColumn;  // relative to the field, 1 = its first column
};

void PrintTo(const ShownCase& shown, std::ostream* out) {
  *out << shown.what;
}

class EditFieldScreen : public testing::TestWithParam<ShownCase> {};

// 255 confirms that the field is still open. The length comes from shown, so a case can look at
// cells beyond the width, as the long value does with 8 cells in a field of 4.
TEST_P(EditFieldScreen, ShowsTheFieldAndPlacesTheCursor) {
  const ShownCase& shown = GetParam();
  SetupTestHost host;
  std::string text = shown.value;
  EXPECT_EQ(255, host.run([&] { editField(FIELD_X, FIELD_Y, text, shown.width); }, shown.keys));
  EXPECT_EQ(shown.shown, screenText(FIELD_X, FIELD_Y, static_cast<int>(shown.shown.size())));
  EXPECT_EQ(FIELD_X + shown.cursorColumn - 1, whereX());
  EXPECT_EQ(FIELD_Y, whereY());
}

// The cursor column is the editor's place after the last key: four typed keys in a field of 3
// leave it at 4, since the d is ignored, and Backspace after End in ABCDE takes it from 6 to 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldScreen,
    testing::Values(ShownCase{"start", "ABC", 6, "", "ABC   ", 1},
                    ShownCase{"a long value is shown whole", "ABCDEFGH", 4, "", "ABCDEFGH", 1},
                    ShownCase{"printable first key erases", "ABCDE", 6, "x", "x     ", 2},
                    ShownCase{"insert", "ABCDE", 6, HOME + INS + "x", "xABCDE", 2},
                    ShownCase{"insert pushes out", "ABCDEF", 6, HOME + INS + "x", "xABCDE", 2},
                    ShownCase{"overwrite", "ABCDE", 6, HOME + RIGHT + "x", "AxCDE ", 3},
                    ShownCase{"typing stops behind the field", "", 3, "abcd", "abc", 4},
                    ShownCase{"Del", "ABCDE", 6, HOME + DEL, "BCDE  ", 1},
                    ShownCase{"Backspace", "ABCDE", 6, END + BACKSPACE, "ABCD  ", 5},
                    ShownCase{"Ctrl+End", "ABCDE", 6, HOME + RIGHT + CTRL_END, "A     ", 2},
                    ShownCase{"End", "ABC", 6, END, "ABC   ", 4},
                    ShownCase{"Ctrl+Right", "C:\\BBS", 8, HOME + CTRL_RIGHT, "C:\\BBS  ", 4},
                    ShownCase{"Right behind the field", "AB", 3, times(5, RIGHT), "AB ", 4}),
    ReadableParamName());

// The editor counts rows within the window, screenText counts them on the whole screen: row 2 of a
// window that starts at row 16 is screen row 17.
TEST(EditField, WorksInsideTheOutputWindow) {
  SetupTestHost host;
  std::string text = "AB";
  host.run(
      [&] {
        setWindow(1, 16, 80, 25);
        editField(5, 2, text, 4);
      },
      "x" + ENTER);
  EXPECT_EQ("x   ", screenText(5, 17, 4));
  EXPECT_EQ(0x0A, screenAttribute(5, 17));
}

// The prompt fills 15 columns, so the field starts at 16, and the cursor returns there because
// that is where the editor found it. Home as first key keeps the old value, which Ctrl+End then
// erases from place 1.
TEST(EditFieldHere, StartsAtTheCursor) {
  SetupTestHost host;
  std::string text = "C:\\BBS\\DATA\\";
  int x = 0;
  host.run(
      [&] {
        writeText("DATA pathname: ");
        editFieldHere(text, 60);
        x = whereX();
      },
      HOME + CTRL_END + "D:\\DATA" + ENTER);
  EXPECT_EQ("D:\\DATA", text);
  EXPECT_EQ("D:\\DATA ", screenText(16, 1, 8));
  EXPECT_EQ(0x0A, screenAttribute(16, 1));
  EXPECT_EQ(16, x);
}

}  // namespace

namespace {

// The escape byte must not end the editor here, as each sequence stands for one key. End goes to
// 12, Ctrl+Left to 8, the D of DATA; NEW is inserted there, then Home and Del remove the C.
TEST(EditField, TakesTheTerminalSequencesOfTheEditingKeys) {
  SetupTestHost host;
  std::string text = "C:\\BBS\\DATA";
  // End, Ctrl+Left, Ins, "NEW", Home, Del, Enter
  host.run([&] { editField(FIELD_X, FIELD_Y, text, 20); },
           "\x1b[F\x1b[1;5D\x1b[2~NEW\x1b[H\x1b[3~\r");
  EXPECT_EQ(":\\BBS\\NEWDATA", text);
}

}  // namespace
