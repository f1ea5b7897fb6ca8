/*
 * Checks SETUP's console output helpers, its yes/no questions, and its path and disk-space
 * functions. The console tests run a call under SetupTestHost::run, with the keys it will read
 * given as a string, then compare the transcript, the screen cells with their attribute bytes and
 * the cursor. The path and disk tests call their functions directly, but still declare a host
 * first, because its drives and working directory enter into the results. An attribute byte is the
 * foreground plus 16 times the background, so 0x1F is white on blue.
 */
#include "setup/console_units.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/screen.h"
#include "setup/setup_test_host.h"
#include "testsupport/param_names.h"

namespace {

// CP437 as the transcript shows it.
const std::string BULLET = "\xC2\xBB";    // 0xAF
const std::string RULE = "\xE2\x94\x80";  // 0xC4

TEST(YesNoText, IsThreeCharacters) {
  EXPECT_EQ("Yes", yesNoText(true));
  EXPECT_EQ("No ", yesNoText(false));
}

struct YesNoCase {
  std::string keys;
  bool answer;
  const char* echo;
};

void PrintTo(const YesNoCase& keys, std::ostream* out) {
  *out << testing::PrintToString(keys.keys);
}

class ReadYesNo : public testing::TestWithParam<YesNoCase> {};

TEST_P(ReadYesNo, WaitsForYNOrEnterAndEchoesTheAnswer) {
  SetupTestHost host;
  bool answer = false;
  std::string keys = GetParam().keys;
  // A false answer alone proves little, since the variable starts as false; the exit code 0 shows
  // that readYesNo returned before the keys ran out.
  ASSERT_EQ(0, host.run([&] { answer = readYesNo(); }, keys));
  EXPECT_EQ(GetParam().answer, answer);
  EXPECT_EQ(std::string(GetParam().echo) + "\n", host.transcript);
}

// In the case that starts with "ajq", seven keys, Esc among them, pass before y gives Yes. The
// last case needs the explicit length 3, as a plain literal would end at its NUL: the 0 announces
// an extended key, N is swallowed as its scan code, and y answers.
INSTANTIATE_TEST_SUITE_P(Keys, ReadYesNo,
                         testing::Values(YesNoCase{"Y", true, "Yes"}, YesNoCase{"y", true, "Yes"},
                                         YesNoCase{"N", false, "No"}, YesNoCase{"n", false, "No"},
                                         // Enter means No.
                                         YesNoCase{"\r", false, "No"},
                                         // Every other key is ignored without echo.
                                         YesNoCase{"ajq 1\x1b!y", true, "Yes"},
                                         // The scan code of an extended key is no answer, even
                                         // where its value is the code of N or Y.
                                         YesNoCase{std::string("\0Ny", 3), true, "Yes"}),
                         ReadableParamName());

TEST(ReadYesNo, LeavesTheCursorBehindTheAnswer) {
  SetupTestHost host;
  host.run([] { readYesNo(); }, "\r");
  EXPECT_EQ("No ", screenText(1, 1, 3));
  EXPECT_EQ(4, whereX());
}

TEST(AskYesNo, WritesThePromptInLightBlueAndTheAnswerInWhite) {
  SetupTestHost host;
  bool answer = false;
  host.run([&] { answer = askYesNo("Go? "); }, "y");
  EXPECT_TRUE(answer);
  EXPECT_EQ("Go? Yes\n", host.transcript);
  for (int column = 1; column <= 4; ++column) EXPECT_EQ(0x09, screenAttribute(column, 1));
  for (int column = 5; column <= 7; ++column) EXPECT_EQ(0x0F, screenAttribute(column, 1));
}

// The prompt is 15 characters long, so x lands in column 16. Its attribute 0x09 shows that
// writePrompt leaves light blue set for whatever is written next.
TEST(WritePrompt, WritesInLightBlueWithoutLineEnd) {
  SetupTestHost host;
  host.run([] {
    writePrompt("DATA pathname: ");
    writeText("x");
  });
  EXPECT_EQ("DATA pathname: x\n", host.transcript);
  EXPECT_EQ(0x09, screenAttribute(1, 1));
  EXPECT_EQ(0x09, screenAttribute(16, 1));
}

// Byte 2 sets the background and byte 3 the foreground, each from the byte after it, and the other
// half of the attribute stays: 0x07 becomes 0x47 with background 4, then 0x4E with foreground 14.
TEST(WriteColoured, ObeysBackgroundAndForegroundPairs) {
  SetupTestHost host;
  host.run([] { writeColoured("x\x02\x04y\x03\x0Ez"); });
  EXPECT_EQ("xyz", screenText(1, 1, 3));
  EXPECT_EQ(0x07, screenAttribute(1, 1));
  EXPECT_EQ(0x47, screenAttribute(2, 1));  // red background
  EXPECT_EQ(0x4E, screenAttribute(3, 1));  // yellow on red
}

TEST(WriteColoured, AForegroundOfSixteenOrMoreBlinks) {
  SetupTestHost host;
  host.run([] { writeColoured("\x03\x1C!"); });
  EXPECT_EQ(0x8C, screenAttribute(1, 1));  // 28 = light red + blink
}

// 11 mod 8 is 3, so the attribute is 0x37. Uncut, the 11 would give 0xB7, and its top bit is the
// blink bit.
TEST(WriteColoured, ABackgroundIsTakenModEight) {
  SetupTestHost host;
  host.run([] { writeColoured("\x02\x0B!"); });
  EXPECT_EQ(0x37, screenAttribute(1, 1));
}

// The colour bytes here are 2 and 3, the control values themselves. Read as pairs, the text sets
// foreground 2 for q and background 3 for r, giving 0x02 and then 0x32.
TEST(WriteColoured, TheByteAfterAControlByteIsAlwaysTheColour) {
  SetupTestHost host;
  host.run([] { writeColoured("\x03\x02q\x02\x03r"); });
  EXPECT_EQ("qr", screenText(1, 1, 2));
  EXPECT_EQ(0x02, screenAttribute(1, 1));
  EXPECT_EQ(0x32, screenAttribute(2, 1));
}

TEST(WriteColoured, DropsAControlByteThatEndsTheText) {
  SetupTestHost host;
  uint8_t after = 0;
  host.run([&] {
    writeColoured("ab\x03");
    after = textAttribute();
  });
  EXPECT_EQ("ab\n", host.transcript);
  EXPECT_EQ(0x07, after);
  EXPECT_EQ(3, whereX());
}

TEST(WriteColoured, PipeCodesArePlainText) {
  SetupTestHost host;
  host.run([] { writeColoured("|08Hi|15"); });
  EXPECT_EQ("|08Hi|15\n", host.transcript);
  EXPECT_EQ(0x07, screenAttribute(1, 1));
}

TEST(WriteBullet, WritesTheBulletSignInLightBlueAndTheTextInWhite) {
  SetupTestHost host;
  host.run([] {
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, c and
    // d would become part of \x0B.
    writeBullet(
        "ab\x03\x0B"
        "cd");
  });
  EXPECT_EQ(BULLET + " abcd\n", host.transcript);
  EXPECT_EQ(0xAF, screenChar(1, 1));
  EXPECT_EQ(0x09, screenAttribute(1, 1));
  EXPECT_EQ(0x09, screenAttribute(2, 1));
  EXPECT_EQ(0x0F, screenAttribute(3, 1));
  EXPECT_EQ(0x0F, screenAttribute(4, 1));
  EXPECT_EQ(0x0B, screenAttribute(5, 1));
  EXPECT_EQ(1, whereX());
  EXPECT_EQ(2, whereY());
}

// 254 + 3 characters make 257; the cut at 255 keeps the b and drops c and d.
TEST(WriteBullet, KeepsTheFirst255Characters) {
  SetupTestHost host;
  host.run([] { writeBullet(std::string(254, 'a') + "bcd"); });
  // The line is longer than the 80 columns of the screen, so line ends are taken out before the
  // comparison.
  std::string unwrapped;
  for (char ch : host.transcript)
    if (ch != '\n') unwrapped += ch;
  EXPECT_EQ(BULLET + " " + std::string(254, 'a') + "b", unwrapped);
}

// The heading starts on a new row since the cursor stands behind "before". Two rule signs, "<",
// the title with a blank on each side (8 columns) and ">" fill columns 1 to 12, so the rule goes
// on from 13 to 79. Column 80 stays blank, and the cursor ends at the start of row 3.
TEST(WriteSectionHeading, DrawsTheTitleInARuleUpToColumn79) {
  SetupTestHost host;
  host.run([] {
    writeText("before");
    writeSectionHeading("Moving");
  });
  std::string rule;
  for (int column = 13; column <= 79; ++column) rule += RULE;
  EXPECT_EQ("before\n" + RULE + RULE + "< Moving >" + rule + "\n", host.transcript);

  EXPECT_EQ(0xC4, screenChar(1, 2));
  EXPECT_EQ(0x09, screenAttribute(1, 2));
  EXPECT_EQ('<', screenChar(3, 2));
  EXPECT_EQ(0x09, screenAttribute(3, 2));
  for (int column = 4; column <= 11; ++column) EXPECT_EQ(0x1F, screenAttribute(column, 2));
  EXPECT_EQ('>', screenChar(12, 2));
  EXPECT_EQ(0x09, screenAttribute(12, 2));
  EXPECT_EQ(0xC4, screenChar(79, 2));
  EXPECT_EQ(0x09, screenAttribute(79, 2));
  EXPECT_EQ(' ', screenChar(80, 2));
  EXPECT_EQ(0x07, screenAttribute(80, 2));
  EXPECT_EQ(1, whereX());
  EXPECT_EQ(3, whereY());
}

// A window of 40 columns has no column 79, so a loop that waits for the cursor to get there would
// never finish. The test mainly needs the call to return.
TEST(WriteSectionHeading, EndsInANarrowWindow) {
  SetupTestHost host;
  host.run([] {
    setWindow(1, 1, 40, 10);
    writeSectionHeading("T");
  });
  EXPECT_NE(std::string::npos, host.transcript.find("< T >"));
}

struct ExpandCase {
  const char* path;
  const char* expanded;
};

// Quoted: a value that ends in a backslash must not end the line of the
// test list, which CMake reads as a list where "\;" is no separator.
void PrintTo(const ExpandCase& c, std::ostream* os) {
  *os << '"' << c.path << '"';
}

class ExpandPathInBbs : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandPathInBbs, GivesTheFullForm) {
  SetupTestHost host;  // working directory C:\BBS, D: elsewhere
  EXPECT_EQ(GetParam().expanded, expandPath(GetParam().path)) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, ExpandPathInBbs,
                         testing::Values(ExpandCase{"data", "C:\\BBS\\DATA"},            //
                                         ExpandCase{"Data\\", "C:\\BBS\\DATA\\"},        //
                                         ExpandCase{"work\\sub", "C:\\BBS\\WORK\\SUB"},  //
                                         ExpandCase{"", "C:\\BBS\\"},                    //
                                         ExpandCase{".", "C:\\BBS"},                     //
                                         ExpandCase{".\\data", "C:\\BBS\\DATA"},         //
                                         ExpandCase{"..", "C:\\"},                       //
                                         ExpandCase{"..\\other\\", "C:\\OTHER\\"},       //
                                         ExpandCase{"..\\..\\..", "C:\\"},               //
                                         ExpandCase{"\\", "C:\\"},                       //
                                         ExpandCase{"\\temp", "C:\\TEMP"},               //
                                         ExpandCase{"c:\\bbs\\.\\data\\", "C:\\BBS\\DATA\\"},
                                         ExpandCase{"C:\\BBS\\..\\X", "C:\\X"},  //
                                         ExpandCase{"C:\\BBS\\.", "C:\\BBS"},    //
                                         // Doubled backslashes stay doubled, as in the defaults of
                                         // a root start directory.
                                         ExpandCase{"C:\\\\DATA\\", "C:\\\\DATA\\"},
                                         ExpandCase{"C:\\BBS\\\\MSGS", "C:\\BBS\\\\MSGS"},
                                         // A bare drive: the current directory of the current
                                         // drive, the root of another.
                                         ExpandCase{"c:", "C:\\BBS\\"},  //
                                         ExpandCase{"D:", "D:\\"},       //
                                         ExpandCase{"d:msgs", "D:\\MSGS"},
                                         ExpandCase{"D:\\msgs\\", "D:\\MSGS\\"},
                                         ExpandCase{"d:\\a\\..", "D:\\"},
                                         // A drive that is not mapped is taken at its root.
                                         ExpandCase{"E:", "E:\\"},  //
                                         ExpandCase{"e:files", "E:\\FILES"},
                                         // The host's separator is a separator too.
                                         ExpandCase{"C:/bbs/data/", "C:\\BBS\\DATA\\"},
                                         ExpandCase{"./data", "C:\\BBS\\DATA"}),
                         ReadableParamName());

TEST(ExpandPath, InARootDirectory) {
  SetupTestHost host("");
  EXPECT_EQ("C:\\DATA", expandPath("DATA"));
  EXPECT_EQ("C:\\", expandPath("."));
  EXPECT_EQ("C:\\", expandPath(".."));
  EXPECT_EQ("C:\\", expandPath(""));
  EXPECT_EQ("C:\\", expandPath("C:"));
}

TEST(DriveNumberOfPath, CountsFromA) {
  SetupTestHost host;
  EXPECT_EQ(3, driveNumberOfPath("DATA\\"));
  EXPECT_EQ(3, driveNumberOfPath("c:\\x"));
  EXPECT_EQ(4, driveNumberOfPath("d:\\msgs\\"));
  EXPECT_EQ(1, driveNumberOfPath("a:"));
}

// 5119 bytes are 4 KB and 1023 bytes, so 4 is expected. Drive 0 means the current drive, as in DOS
// calls, and 3 and 4 are C and D.
TEST(FreeKilobytes, DropsTheRemainder) {
  SetupTestHost host;
  host.setup.testHooks.freeBytes = 5 * 1024 - 1;
  configureHost(host.setup);
  EXPECT_EQ(4, freeKilobytes(0));
  EXPECT_EQ(4, freeKilobytes(3));
  EXPECT_EQ(4, freeKilobytes(4));
}

// The hook offers 1024 KB, so the 0 can only come from the missing drive mapping.
TEST(FreeKilobytes, ADriveDosRejectsHasNone) {
  SetupTestHost host;
  host.setup.testHooks.freeBytes = 1 << 20;
  configureHost(host.setup);
  EXPECT_EQ(0, freeKilobytes(5));  // E: is not mapped
}

// 2^45 bytes are 2^35 KB, more than an int32_t holds, so the result stays at its maximum instead
// of wrapping.
TEST(FreeKilobytes, AHugeDiskIsCountedAsTheLargestFigure) {
  SetupTestHost host;
  host.setup.testHooks.freeBytes = int64_t{1} << 45;
  configureHost(host.setup);
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), freeKilobytes(3));
}

TEST(FreeKilobytes, ReadsTheHostDisk) {
  SetupTestHost host;
  EXPECT_GT(freeKilobytes(3), 0);
}

}  // namespace
