#include "setup/title_sequence.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/screen.h"
#include "platform/vga.h"

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetVga();
    for (int i = 0; i < PALETTE_BYTES; ++i) savedPalette[i] = static_cast<uint8_t>(i % 64);
    recordPortWrites(&trace);
  }
  void TearDown() override {
    recordPortWrites(nullptr);
    resetVga();
  }

  // The values written to the data port, after checking that the writer
  // started at entry 0.
  std::vector<int> dataWrites() const {
    EXPECT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), (PortWrite{PORT_DAC_WRITE_INDEX, 0}));
    std::vector<int> values;
    for (size_t i = 1; i < trace.size(); ++i) {
      EXPECT_EQ(trace[i].port, PORT_DAC_DATA);
      values.push_back(trace[i].value);
    }
    return values;
  }
  std::vector<int> saved() const {
    return std::vector<int>(savedPalette, savedPalette + PALETTE_BYTES);
  }

  std::vector<PortWrite> trace;
};

TEST_F(PaletteTest, LevelSixtyThreeWritesTheSavedPaletteUnchanged) {
  setPaletteLevel(63);
  EXPECT_EQ(dataWrites(), saved());
}

TEST_F(PaletteTest, LevelZeroWritesBlack) {
  setPaletteLevel(0);
  EXPECT_EQ(dataWrites(), std::vector<int>(PALETTE_BYTES, 0));
}

TEST_F(PaletteTest, LevelScalesWithTheRemainderDropped) {
  savedPalette[0] = 63;
  savedPalette[1] = 10;
  savedPalette[2] = 1;
  setPaletteLevel(32);
  std::vector<int> values = dataWrites();
  EXPECT_EQ(values[0], 32);  // 2016 / 63
  EXPECT_EQ(values[1], 5);   // 320 / 63
  EXPECT_EQ(values[2], 0);   // 32 / 63
}

TEST_F(PaletteTest, BlendAtSixtyThreeWritesTheTargetsEvenAboveTheDacRange) {
  setPaletteBlend(100, 16, 32, 63);
  std::vector<int> expected;
  for (int i = 0; i < 256; ++i) expected.insert(expected.end(), {100, 16, 32});
  EXPECT_EQ(dataWrites(), expected);
  // The card keeps the low six bits of the 100.
  EXPECT_EQ(dacTable()[0], 36);
}

TEST_F(PaletteTest, BlendAtZeroWritesTheSavedPaletteUnchanged) {
  setPaletteBlend(100, 16, 32, 0);
  EXPECT_EQ(dataWrites(), saved());
}

TEST_F(PaletteTest, BlendTruncatesTowardZero) {
  savedPalette[0] = 10;  // toward red 0 at level 62: 10 + (-620 div 63) = 10 - 9
  savedPalette[1] = 63;  // toward green 0 at level 1: 63 + (-63 div 63) = 62
  savedPalette[2] = 0;   // toward blue 255 at level 63: 255, low byte as it is
  setPaletteBlend(0, 0, 255, 62);
  std::vector<int> values = dataWrites();
  EXPECT_EQ(values[0], 1);
  trace.clear();
  setPaletteBlend(0, 0, 255, 1);
  EXPECT_EQ(dataWrites()[1], 62);
  trace.clear();
  setPaletteBlend(0, 0, 255, 63);
  EXPECT_EQ(dataWrites()[2], 255);
}

TEST_F(PaletteTest, SetDacEntryWritesTheIndexThenRedGreenBlue) {
  setDacEntry(200, 1, 2, 3);
  EXPECT_EQ(trace, (std::vector<PortWrite>{{0x3C8, 200}, {0x3C9, 1}, {0x3C9, 2}, {0x3C9, 3}}));
}

TEST_F(PaletteTest, SavePaletteReadsTheWholeDacFromEntryZero) {
  for (int i = 0; i < 256; ++i) setDacEntry(i, i % 64, (i + 1) % 64, (i + 2) % 64);
  portOut(PORT_DAC_READ_INDEX, 7);
  portIn(PORT_DAC_DATA);  // a read left half way must not shift the save
  savePalette();
  EXPECT_EQ(savedPalette[0], 0);
  EXPECT_EQ(savedPalette[3 * 100 + 2], 102 % 64);
  EXPECT_EQ(savedPalette[3 * 255 + 1], 0);
}

TEST_F(PaletteTest, FadeToBlackEndsBlackAndFadeFromColourEndsOnTheSavedPalette) {
  savePalette();
  trace.clear();
  std::array<uint8_t, PALETTE_BYTES> text;
  std::copy(savedPalette, savedPalette + PALETTE_BYTES, text.begin());
  fadeToBlack(0);
  EXPECT_EQ(std::vector<int>(dacTable(), dacTable() + DAC_BYTES), std::vector<int>(DAC_BYTES, 0));
  std::copy(text.begin(), text.end(), savedPalette);
  fadeFromColour(100, 16, 32, 0);
  EXPECT_TRUE(std::equal(text.begin(), text.end(), dacTable()));
  // 64 steps, each its index and 768 values.
  EXPECT_EQ(trace.size(), 2u * 64 * (PALETTE_BYTES + 1));
}

TEST_F(PaletteTest, FadeOutScreenEndsInTextModeWithAClearScreenAndStandardColours) {
  resetScreen();
  writeText("Selection: 4");
  setVideoMode(VIDEO_MODE_GRAPHICS);
  fadeOutScreen();
  EXPECT_EQ(videoMode(), VIDEO_MODE_TEXT);
  EXPECT_EQ(textVideoMemory()[0], ' ');
  EXPECT_EQ(dacTable()[3 * 63], 63);
  EXPECT_EQ(dacTable()[3 * 20 + 1], 21);
  resetScreen();
}

// The flames: one frame over a known frame buffer.
class FlameTest : public ::testing::Test {
 protected:
  std::array<uint8_t, VGA_SEGMENT_BYTES> frame{};
  static int offset(int x, int y) { return 320 * y + x; }
  void expectCellPair(int x, int y, int value) {
    for (int o : {offset(x, y - 2), offset(x + 1, y - 2), offset(x, y - 1), offset(x + 1, y - 1)})
      EXPECT_EQ(frame[static_cast<uint16_t>(o)], value) << "offset " << o;
  }
};

int zeros() {
  return 0;
}
int ones() {
  return 1;
}

TEST_F(FlameTest, ACoolFrameStaysBlack) {
  computeFlameFrame(frame.data(), zeros);
  for (size_t i = 0; i < frame.size(); ++i) ASSERT_EQ(frame[i], 0) << i;
}

TEST_F(FlameTest, ColumnZeroSamplesColumn318OfTheRowAbove) {
  frame[offset(318, 59)] = 40;  // x - 2 at x = 0, y = 60
  computeFlameFrame(frame.data(), zeros);
  expectCellPair(0, 60, 40 / 4 - 1);
  EXPECT_EQ(frame[offset(2, 58)], 0);
}

TEST_F(FlameTest, RowTwoHundredFourIsReadBelowTheLastRowPair) {
  frame[offset(2, 204)] = 80;  // x + 2 of row y + 2 at x = 0, y = 202
  computeFlameFrame(frame.data(), zeros);
  expectCellPair(0, 202, 80 / 4 - 1);  // rows 200 and 201, off-screen
}

TEST_F(FlameTest, RowTwoHundredFourWrapsIntoRowZeroPastTheSegmentEnd) {
  // At x = 300 the sample 320 x 204 + 302 = 65582 wraps to offset 46.
  frame[46] = 120;
  computeFlameFrame(frame.data(), zeros);
  expectCellPair(300, 202, 120 / 4 - 1);
  EXPECT_EQ(frame[46], 120);  // row 0 is never written
}

TEST_F(FlameTest, AverageOfTheFourSamplesCoolsByOne) {
  frame[offset(100, 100)] = 10;  // the cell itself
  frame[offset(102, 100)] = 20;  // right
  frame[offset(98, 100)] = 30;   // left
  frame[offset(102, 102)] = 44;  // below right
  computeFlameFrame(frame.data(), zeros);
  // The left sample at x = 100 is column 98 of this frame, already moved
  // up; the pass at x = 98, y = 102 wrote 0 there. So (10 + 20 + 0 + 44) div 4 - 1.
  expectCellPair(100, 100, 17);
}

TEST_F(FlameTest, RowTwoHundredTwoIsFedFromTheRandomSource) {
  computeFlameFrame(frame.data(), ones);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(frame[offset(x, 202)], x % 2 == 0 ? 160 : 0) << x;
}

TEST_F(FlameTest, FireIntroSetsTheFlamePaletteAndNeverTouchesTheTopRows) {
  resetVga();
  playFireIntro();
  EXPECT_EQ(videoMode(), VIDEO_MODE_GRAPHICS);
  const uint8_t* dac = dacTable();
  auto rgb = [dac](int i) { return std::vector<int>{dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; };
  EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(rgb(1), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(rgb(32), (std::vector<int>{63, 0, 0}));
  EXPECT_EQ(rgb(33), (std::vector<int>{63, 1, 0}));
  EXPECT_EQ(rgb(64), (std::vector<int>{63, 63, 0}));
  EXPECT_EQ(rgb(65), (std::vector<int>{63, 63, 1}));
  EXPECT_EQ(rgb(96), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ(rgb(128), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ(rgb(129), (std::vector<int>{17, 14, 28}));  // the mode's own colour
  const uint8_t* pixels = vgaFrameBuffer();
  for (int o = 0; o < 320 * 58; ++o) ASSERT_EQ(pixels[o], 0) << o;
  int lit = 0;
  for (int o = 320 * 150; o < 320 * 200; ++o) lit += pixels[o] > 0;
  EXPECT_GT(lit, 1000);  // flames at the bottom
  resetVga();
}

}  // namespace
