/*
 * Drives the emulated VGA through its ports and mode sets and checks what a program would then
 * find in the DAC, the frame buffer, the text memory and the transcript. The card is one state
 * shared by the whole process, so the fixture resets it around each test. That reset covers
 * neither the port trace, the text screen nor the host set-up, so tests that touch those put them
 * back themselves.
 */
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/host.h"
#include "platform/screen.h"

namespace {

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb entry(int i) {
  return {dacTable()[3 * i], dacTable()[3 * i + 1], dacTable()[3 * i + 2]};
}

class VgaTest : public ::testing::Test {
 protected:
  void SetUp() override { resetVga(); }
  void TearDown() override { resetVga(); }
};

TEST_F(VgaTest, DacWriteIndexMovesOnAfterEveryThirdAccess) {
  // Five values fill entry 5 and only red and green of entry 6, whose blue is 0 in the text
  // palette that resetVga loads.
  portOut(PORT_DAC_WRITE_INDEX, 5);
  for (uint8_t v : {1, 2, 3, 4, 5}) portOut(PORT_DAC_DATA, v);
  EXPECT_EQ(entry(5), (Rgb{1, 2, 3}));
  // Two of entry 6's components are in; its blue is what it was.
  EXPECT_EQ(entry(6), (Rgb{4, 5, 0}));
  portOut(PORT_DAC_DATA, 6);
  portOut(PORT_DAC_DATA, 7);
  EXPECT_EQ(entry(6), (Rgb{4, 5, 6}));
  EXPECT_EQ(entry(7).red, 7);
}

TEST_F(VgaTest, SettingTheWriteIndexStartsAgainAtRed) {
  portOut(PORT_DAC_WRITE_INDEX, 10);
  portOut(PORT_DAC_DATA, 9);
  // Entry 10 has received only its red; without the return to red, 11 would land in the green of
  // entry 20.
  portOut(PORT_DAC_WRITE_INDEX, 20);
  for (uint8_t v : {11, 12, 13}) portOut(PORT_DAC_DATA, v);
  EXPECT_EQ(entry(10).red, 9);
  EXPECT_EQ(entry(20), (Rgb{11, 12, 13}));
}

TEST_F(VgaTest, DacReadIndexMovesOnAfterEveryThirdAccess) {
  portOut(PORT_DAC_WRITE_INDEX, 1);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) portOut(PORT_DAC_DATA, v);
  portOut(PORT_DAC_READ_INDEX, 1);
  std::vector<int> read;
  for (int i = 0; i < 7; ++i) read.push_back(portIn(PORT_DAC_DATA));
  // Entry 3 of the text palette is cyan: 0, 42, 42.
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(VgaTest, DacIndexWrapsFromTheLastEntryToTheFirst) {
  portOut(PORT_DAC_WRITE_INDEX, 255);
  // The index is eight bits wide, so stepping on from 255 gives 0.
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) portOut(PORT_DAC_DATA, v);
  EXPECT_EQ(entry(255), (Rgb{1, 2, 3}));
  EXPECT_EQ(entry(0), (Rgb{4, 5, 6}));
}

TEST_F(VgaTest, DacKeepsTheLowSixBitsOfAValue) {
  portOut(PORT_DAC_WRITE_INDEX, 0);
  // 100 is 64 + 36 and keeps 36, 64 keeps nothing, 255 keeps 63.
  for (uint8_t v : {100, 64, 255}) portOut(PORT_DAC_DATA, v);
  EXPECT_EQ(entry(0), (Rgb{36, 0, 63}));
}

TEST_F(VgaTest, PortWritesAreRecordedAsWritten) {
  std::vector<PortWrite> trace;
  recordPortWrites(&trace);
  portOut(PORT_DAC_WRITE_INDEX, 0);
  portOut(PORT_DAC_DATA, 100);
  // The recorder holds a pointer to the local vector, so it must be stopped before the test ends.
  // The trace shows 100 unmasked because portOut records a value before the DAC cuts it to six
  // bits.
  recordPortWrites(nullptr);
  portOut(PORT_DAC_DATA, 1);
  EXPECT_EQ(trace, (std::vector<PortWrite>{{0x3C8, 0}, {0x3C9, 100}}));
}

TEST_F(VgaTest, VerticalRetraceComesAndGoes) {
  bool sawSet = false, sawClearAfterSet = false;
  // Off a terminal the reads give clear, clear, set, set, clear, so the fifth ends the loop; 16 is
  // only a bound.
  for (int i = 0; i < 16 && !sawClearAfterSet; ++i) {
    bool set = portIn(PORT_INPUT_STATUS) & INPUT_STATUS_VERTICAL_RETRACE;
    if (set) sawSet = true;
    if (sawSet && !set) sawClearAfterSet = true;
  }
  EXPECT_TRUE(sawClearAfterSet);
}

TEST_F(VgaTest, GraphicsModeClearsTheWholeSegmentOffScreenBytesIncluded) {
  // The pointer stays good across the mode set, which fills the same array in place.
  uint8_t* frame = vgaFrameBuffer();
  frame[0] = 1;
  frame[63999] = 2;
  frame[64000] = 3;
  frame[65535] = 4;
  setVideoMode(VIDEO_MODE_GRAPHICS);
  EXPECT_EQ(videoMode(), VIDEO_MODE_GRAPHICS);
  for (size_t offset : {0, 63999, 64000, 65535}) EXPECT_EQ(frame[offset], 0) << offset;
}

TEST_F(VgaTest, GraphicsModeLoadsTheStandardPalette) {
  setVideoMode(VIDEO_MODE_GRAPHICS);
  EXPECT_EQ(entry(0), (Rgb{0, 0, 0}));
  // Colour 6 is taken from text palette entry 20 (binary 010100): bit 2 gives red 42, bit 4 gives
  // green 21.
  EXPECT_EQ(entry(6), (Rgb{42, 21, 0}));    // brown
  EXPECT_EQ(entry(15), (Rgb{63, 63, 63}));  // white
  EXPECT_EQ(entry(16), (Rgb{0, 0, 0}));     // grey ramp
  EXPECT_EQ(entry(23), (Rgb{24, 24, 24}));
  EXPECT_EQ(entry(31), (Rgb{63, 63, 63}));
  EXPECT_EQ(entry(32), (Rgb{0, 0, 63}));  // bright hues
  EXPECT_EQ(entry(33), (Rgb{16, 0, 63}));
  EXPECT_EQ(entry(40), (Rgb{63, 0, 0}));
  EXPECT_EQ(entry(44), (Rgb{63, 63, 0}));
  // Last hue of the first block: step 23 is phase 5, step 3, so green has fallen to level 1, which
  // is 16.
  EXPECT_EQ(entry(55), (Rgb{0, 16, 63}));
  EXPECT_EQ(entry(56), (Rgb{31, 31, 63}));  // paler
  EXPECT_EQ(entry(80), (Rgb{45, 45, 63}));
  EXPECT_EQ(entry(104), (Rgb{0, 0, 28}));  // darker
  EXPECT_EQ(entry(176), (Rgb{0, 0, 16}));  // darkest
  // The nine blocks of 24 hues start at 32, so 247 is the last hue.
  EXPECT_EQ(entry(247), (Rgb{11, 12, 16}));
  EXPECT_EQ(entry(248), (Rgb{0, 0, 0}));
  EXPECT_EQ(entry(255), (Rgb{0, 0, 0}));
}

TEST_F(VgaTest, TextModeClearsTheScreenAndReloadsTheTextPalette) {
  resetScreen();
  writeText("left over");
  // The attribute must outlive both mode sets, although the cells themselves are cleared with
  // 0x07.
  setTextAttribute(0x1E);
  setVideoMode(VIDEO_MODE_GRAPHICS);
  setVideoMode(VIDEO_MODE_TEXT);
  EXPECT_EQ(videoMode(), VIDEO_MODE_TEXT);
  const uint8_t* memory = textVideoMemory();
  for (int cell = 0; cell < SCREEN_COLUMNS * SCREEN_ROWS; ++cell) {
    ASSERT_EQ(memory[2 * cell], ' ') << cell;
    ASSERT_EQ(memory[2 * cell + 1], 0x07) << cell;
  }
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
  EXPECT_EQ(textAttribute(), 0x1E);
  EXPECT_EQ(entry(7), (Rgb{42, 42, 42}));
  // Entries 20 and 56 tell the palettes apart: in mode 13h they hold a grey of 14 and a pale blue.
  EXPECT_EQ(entry(20), (Rgb{42, 21, 0}));
  EXPECT_EQ(entry(56), (Rgb{21, 21, 21}));
  EXPECT_EQ(entry(63), (Rgb{63, 63, 63}));
  EXPECT_EQ(entry(64), (Rgb{0, 0, 0}));
  resetScreen();
}

TEST_F(VgaTest, TextModeSetWritesOutTheCursorsRowAndNotAnImageCopiedIntoVideoMemory) {
  std::string transcript;
  HostSetup host;
  host.testHooks.transcriptCapture = &transcript;
  configureHost(host);
  resetScreen();
  // A title image straight into video memory in row 1, a menu window below.
  const char title[] = "TITLE";
  // Only the character bytes, at even offsets, are written; the attributes stay.
  for (int i = 0; i < 5; ++i) textVideoMemory()[2 * i] = static_cast<uint8_t>(title[i]);
  videoMemoryChanged();
  // The mode set clears from this window's first row, so the title in row 1 never passes through
  // the transcript.
  setWindow(1, 16, SCREEN_COLUMNS, SCREEN_ROWS);
  writeLine("menu line");
  writeText("Selection: 4");
  setVideoMode(VIDEO_MODE_TEXT);
  finishScreen();
  EXPECT_EQ(transcript, "menu line\nSelection: 4\n");
  // The host set-up points at the local transcript, so it is replaced before that string goes
  // away.
  configureHost(HostSetup{});
  resetScreen();
}

}  // namespace
