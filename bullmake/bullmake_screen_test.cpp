// The colours of BULLMAKE's screens: the program runs with its text video
// memory dumped at exit, and each text is checked in the cells it fills.
#include <gtest/gtest.h>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

struct Screen {
  Bytes cells;  // character, attribute; 80 x 25, row by row

  // The characters of row from column col on, count of them.
  std::string text(int row, int col, int count) const {
    std::string result;
    for (int c = col; c < col + count; ++c) {
      result.push_back(static_cast<char>(cells[static_cast<size_t>((row * 80 + c) * 2)]));
    }
    return result;
  }
  // True when every cell of the range has the attribute.
  bool coloured(int row, int col, int count, int attribute) const {
    for (int c = col; c < col + count; ++c) {
      if (cells[static_cast<size_t>((row * 80 + c) * 2 + 1)] != attribute) return false;
    }
    return true;
  }
  // The row on which text starts at column 0, or -1.
  int rowOf(const std::string& start) const {
    for (int row = 0; row < 25; ++row) {
      if (text(row, 0, static_cast<int>(start.size())) == start) return row;
    }
    return -1;
  }
};

Screen runWithScreen(const BullmakeHome& home, const std::vector<std::string>& args,
                     const std::string& keys, int expectedExit = 0) {
  BinaryRun run;
  run.program = "bullmake";
  run.args = args;
  run.directory = home.dir.path();
  run.stdinText = keys;
  run.env = {{"TALVENOR_SCREEN_DUMP", home.dir.file("screen.bin")}};
  BinaryResult result = runBinary(run);
  EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
  Screen screen{readFileBytes(home.dir.file("screen.bin"))};
  EXPECT_EQ(screen.cells.size(), 4000u);
  if (screen.cells.size() != 4000u) screen.cells.resize(4000, 0);
  return screen;
}

constexpr int LIGHT_BLUE = 9;
constexpr int LIGHT_CYAN = 11;
constexpr int LIGHT_RED = 12;
constexpr int YELLOW = 14;
constexpr int WHITE = 15;
constexpr int LIGHT_GREY = 7;

}  // namespace

TEST(BullmakeScreen, StartMenuBannerRuleAndItemsInTheirColours) {
  BullmakeHome home;
  home.bulletins({placeholderBulletinBytes()});
  Screen screen = runWithScreen(home, {}, "\r");
  EXPECT_EQ(screen.text(0, 0, 31), "Bulletin Creator For Talvenor v");
  EXPECT_TRUE(screen.coloured(0, 0, 37, WHITE));
  EXPECT_EQ(screen.text(1, 0, 69), rep('\xC4', 68) + " ");
  EXPECT_TRUE(screen.coloured(1, 0, 68, LIGHT_CYAN));
  const char* items[] = {" [B] Bulletins - Create Bulletins", " [C] Config - Configure Program",
                         " [Q] Quit"};
  for (int i = 0; i < 3; ++i) {
    int row = 2 + i;
    std::string item = items[i];
    EXPECT_EQ(screen.text(row, 0, static_cast<int>(item.size())), item);
    // The leading space in the colour that was current (the rule's before
    // the first item, light blue after it), the brackets and the text light
    // blue, the key white.
    EXPECT_TRUE(screen.coloured(row, 0, 1, i == 0 ? LIGHT_CYAN : LIGHT_BLUE)) << item;
    EXPECT_TRUE(screen.coloured(row, 1, 1, LIGHT_BLUE)) << item;
    EXPECT_TRUE(screen.coloured(row, 2, 1, WHITE)) << item;
    EXPECT_TRUE(screen.coloured(row, 3, static_cast<int>(item.size()) - 3, LIGHT_BLUE)) << item;
  }
  EXPECT_EQ(screen.text(5, 0, 12), sp(12));
  EXPECT_EQ(screen.text(6, 0, 12), " Selection: ");
  EXPECT_TRUE(screen.coloured(6, 0, 12, LIGHT_BLUE));
}

TEST(BullmakeScreen, RunBannerRuleAndProgressLineInTheirColours) {
  BullmakeHome home;
  home.bulletins({placeholderBulletinBytes()});
  Screen screen = runWithScreen(home, {"B"}, "");
  EXPECT_EQ(screen.text(0, 0, 31), "Bulletin Creator for Talvenor v");
  EXPECT_TRUE(screen.coloured(0, 0, 37, LIGHT_RED));
  EXPECT_EQ(screen.text(1, 0, 74), rep('\xC4', 73) + " ");
  EXPECT_TRUE(screen.coloured(1, 0, 73, LIGHT_BLUE));
  EXPECT_EQ(screen.text(2, 0, 41), sp(41));
  EXPECT_EQ(screen.text(3, 0, 41), "Creating Talvenor Bulletins, please wait.");
  EXPECT_TRUE(screen.coloured(3, 0, 41, LIGHT_BLUE));
  EXPECT_EQ(screen.text(4, 0, 20), "Working....Finished.");
  EXPECT_TRUE(screen.coloured(4, 0, 11, LIGHT_BLUE));
  EXPECT_TRUE(screen.coloured(4, 11, 9, LIGHT_CYAN));
}

TEST(BullmakeScreen, EditorPromptsOfChangeInTheirColours) {
  BullmakeHome home;
  home.bulletins(
      {placeholderBulletinBytes(), bulletinRecordBytes("Files", "FL", "BULLET1.MSG", 0)});
  // The input ends at the sort-type prompt: the screen as it stands then.
  Screen screen = runWithScreen(home, {"C"},
                                "C"
                                "1\r"
                                "New\r"
                                "9\r",
                                255);
  int prompt = screen.rowOf("[Q=Quit] Do You Wish To (C)hange, (A)dd, Or (D)elete A Bulletin? C");
  ASSERT_GE(prompt, 0);
  EXPECT_TRUE(screen.coloured(prompt, 0, 67, LIGHT_GREY));
  EXPECT_EQ(screen.text(prompt + 1, 0, 34), "Wich One Do You Want To Change? 1 ");
  EXPECT_TRUE(screen.coloured(prompt + 1, 0, 32, YELLOW));
  EXPECT_EQ(screen.text(prompt + 2, 0, 14), "Enter Header: ");
  EXPECT_TRUE(screen.coloured(prompt + 2, 0, 13, YELLOW));
  EXPECT_EQ(screen.text(prompt + 4, 0, 30), "Enter Bulletin Number/Letter: ");
  EXPECT_TRUE(screen.coloured(prompt + 4, 0, 29, LIGHT_RED));
  EXPECT_EQ(screen.text(prompt + 5, 0, 17), "Enter Sort Type: ");
  EXPECT_TRUE(screen.coloured(prompt + 5, 0, 16, LIGHT_RED));
}

TEST(BullmakeScreen, EditorPromptsOfAddAndDeleteInTheirColours) {
  BullmakeHome home;
  home.bulletins(
      {placeholderBulletinBytes(), bulletinRecordBytes("Files", "FL", "BULLET1.MSG", 0)});
  Screen add = runWithScreen(home, {"C"},
                             "A"
                             "Head\r"
                             "1\r",
                             255);
  int header = add.rowOf("Enter Header:");
  ASSERT_GE(header, 0);
  EXPECT_TRUE(add.coloured(header, 0, 13, YELLOW));
  EXPECT_EQ(add.text(header + 3, 0, 29), "Enter Bulletin Number/Letter:");
  EXPECT_TRUE(add.coloured(header + 3, 0, 29, YELLOW));
  EXPECT_EQ(add.text(header + 4, 0, 22), "Possible Sort types...");
  EXPECT_EQ(add.text(header + 12, 0, 20), "MC - Message/ Calls ");
  // The trailing blank of the help line is written in the prompt's colour.
  EXPECT_TRUE(add.coloured(header + 12, 0, 20, YELLOW));
  EXPECT_EQ(add.text(header + 16, 0, 16), "Enter Sort Type:");
  EXPECT_TRUE(add.coloured(header + 16, 0, 16, YELLOW));

  Screen remove = runWithScreen(home, {"C"}, "D", 255);
  int question = remove.rowOf("Wich One Do You Want To Delete? ");
  ASSERT_GE(question, 0);
  EXPECT_TRUE(remove.coloured(question, 0, 32, LIGHT_CYAN));
}
