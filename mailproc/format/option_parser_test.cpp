/*
 * Runs the option parser over small argument lists and checks the values stored, the words left
 * over and the position returned after each option. Most tests go through parse(), which supplies
 * a table with a row for each type and gathers the results in a Parsed. Tests that need the stored
 * value after a fatal exit, or an odd table, build their own. Fatal errors arrive as a ProgramExit
 * exception, with the messages read from captured standard error.
 */
#include "mailproc/format/option_parser.h"

#include <gtest/gtest.h>

#include "platform/program.h"
#include "testsupport/param_names.h"

namespace {

// A table of every type: B boolean, V integer, C character, N string.
struct Targets {
  // The odd starting values tell an untouched variable from one that was set: "-V" without digits
  // stores 0, while no "-V" at all leaves -99.
  int16_t b = 0, v = -99, c = -99, x = 0;
  std::string n = "unset";
};

struct Parsed {
  std::vector<std::string> words;  // the arguments left, without the program
  int count = 0;
  Targets targets;
};

Parsed parse(std::vector<std::string> args, bool caseFold = true) {
  Parsed parsed;
  Targets& t = parsed.targets;
  // The rows point into parsed.targets, so the parser writes straight into the result.
  const OptionEntry table[] = {
      {'B', OPTION_BOOLEAN, &t.b},   {'V', OPTION_INTEGER, &t.v},
      {'C', OPTION_CHARACTER, &t.c}, {'N', OPTION_STRING, nullptr, &t.n},
      {'B', OPTION_INTEGER, &t.x},  // never reached
  };
  // The parser starts at index 1, so a program name must stand in front of the arguments.
  std::vector<std::string> argv{"PROG"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The 5 is the number of rows and must follow the table when rows are added or removed.
  parsed.count = parseOptionTable(argv, table, 5, caseFold);
  // The program name survives parsing, so begin() + 1 is valid even when no word is left.
  parsed.words.assign(argv.begin() + 1, argv.end());
  return parsed;
}

TEST(OptionParser, LeavesTheOtherWordsInOrderAndCountsThemWithTheProgram) {
  // The count of 4 is PROG and three words; options standing between the words leave no gaps.
  Parsed p = parse({"TOSS", "-B", "SCAN", "/V2", "PURGE"});
  EXPECT_EQ(4, p.count);
  EXPECT_EQ((std::vector<std::string>{"TOSS", "SCAN", "PURGE"}), p.words);
  EXPECT_EQ(1, p.targets.b);
  EXPECT_EQ(2, p.targets.v);
}

TEST(OptionParser, NoArgumentsCountOne) {
  Parsed p = parse({});
  EXPECT_EQ(1, p.count);
  EXPECT_TRUE(p.words.empty());
}

TEST(OptionParser, TheFirstMatchingRowWins) {
  Parsed p = parse({"-B"});
  EXPECT_EQ(1, p.targets.b);
  EXPECT_EQ(0, p.targets.x);
}

struct ValueCase {
  std::vector<std::string> args;
  int16_t b, v, c;
  std::string n;
};

// Found by GoogleTest through the argument's type, so a failing case is shown as a command line.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << commandLineText(c.args);
}

class OptionValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(OptionValueTest, StoresTheValueOfEachType) {
  Parsed p = parse(GetParam().args);
  EXPECT_EQ(GetParam().b, p.targets.b);
  EXPECT_EQ(GetParam().v, p.targets.v);
  EXPECT_EQ(GetParam().c, p.targets.c);
  EXPECT_EQ(GetParam().n, p.targets.n);
  // Holds for each case below, including "-" and "/": they count as option groups without letters
  // and are removed.
  EXPECT_EQ(1, p.count);
}

// 70000 is stored as 70000 - 65536 = 4464. In "-BC", "-B" the character option is at the end of
// its own argument and does not take its value from the next one. "-BN" stores an empty text in
// place of "unset".
INSTANTIATE_TEST_SUITE_P(
    Types, OptionValueTest,
    ::testing::Values(ValueCase{{"-b"}, 1, -99, -99, "unset"},  // case folding
                      ValueCase{{"-B", "-BB"}, 1, -99, -99, "unset"},
                      ValueCase{{"-V"}, 0, 0, -99, "unset"},  // no digits: 0
                      ValueCase{{"-V12B"}, 1, 12, -99, "unset"},
                      ValueCase{{"-V70000"}, 0, 4464, -99, "unset"},  // 16 bits
                      ValueCase{{"-Cx"}, 0, -99, 'x', "unset"},
                      ValueCase{{"-CB"}, 0, -99, 'B', "unset"},  // consumed, not an option
                      ValueCase{{"-C"}, 0, -99, 0, "unset"},     // at the end: 0
                      ValueCase{{"-BC", "-B"}, 1, -99, 0, "unset"},
                      ValueCase{{"-NHello -B"}, 0, -99, -99, "Hello -B"},
                      ValueCase{{"-BN"}, 1, -99, -99, ""},
                      ValueCase{{"-", "/"}, 0, -99, -99, "unset"}),
    ReadableParamName());

// The DOS line with the letter, then a line naming the argument as typed.
bool namesTheLetterThenTheArgument(const std::string& err, char letter, const std::string& typed) {
  // The first message must open the output, while the second is searched for anywhere, since a
  // program name may stand before it.
  std::string dosLine = std::string("Parameter '") + letter + "' invalid\n";
  return err.rfind(dosLine, 0) == 0 &&
         err.find("invalid option \"" + typed + "\"; the options are -") != std::string::npos;
}

TEST(OptionParser, WithoutCaseFoldingALowerCaseLetterIsUnknown) {
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(parse({"-b"}, false), ProgramExit);
  EXPECT_TRUE(namesTheLetterThenTheArgument(::testing::internal::GetCapturedStderr(), 'b', "-b"));
}

TEST(OptionParser, AnUnknownLetterEndsTheProgramWithExitCodeOne) {
  ::testing::internal::CaptureStderr();
  try {
    // B and V are applied before Z is reached, and V without digits takes nothing from the group.
    parse({"TOSS", "-BVZ"});
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(1, exit.code);
  }
  EXPECT_TRUE(namesTheLetterThenTheArgument(::testing::internal::GetCapturedStderr(), 'Z', "-BVZ"));
}

// The number is read with its sign, giving -1, but the position moves over digits alone. It stays
// at the second "-", which is then looked up as a letter and not found.
TEST(OptionParser, ASignAfterTheIntegerLetterIsStoredThenReadAsALetter) {
  int16_t v = 0;
  const OptionEntry table[] = {{'V', OPTION_INTEGER, &v}};
  std::vector<std::string> argv{"PROG", "-V-1"};
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(parseOptionTable(argv, table, 1, true), ProgramExit);
  EXPECT_TRUE(namesTheLetterThenTheArgument(::testing::internal::GetCapturedStderr(), '-', "-V-1"));
  EXPECT_EQ(-1, v);
}

// Type 9 stores nothing and moves on by one letter, so the B behind it still takes effect. The
// count of 2 is PROG and WORD.
TEST(OptionParser, ARowOfAnUnknownTypeIsAnInternalErrorAndParsingGoesOn) {
  int16_t b = 0, bad = 0;
  const OptionEntry table[] = {{'X', 9, &bad}, {'B', OPTION_BOOLEAN, &b}};
  std::vector<std::string> argv{"PROG", "-XB", "WORD"};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(2, parseOptionTable(argv, table, 2, true));
  EXPECT_EQ("getargs() internal error (bad type)\n", ::testing::internal::GetCapturedStderr());
  EXPECT_EQ(1, b);
  EXPECT_EQ(0, bad);
}

// Two rows share the variable number, so each value is checked before the next call overwrites it.
// The text option returns 6, the length of "-Nabcd", which ends the group.
TEST(OptionParser, ApplyOptionReturnsWhereParsingGoesOn) {
  int16_t number = 0;
  std::string text;
  OptionEntry integer{'V', OPTION_INTEGER, &number};
  OptionEntry character{'C', OPTION_CHARACTER, &number};
  OptionEntry string{'N', OPTION_STRING, nullptr, &text};
  EXPECT_EQ(4u, applyOption(integer, "-V25Q", 1));
  EXPECT_EQ(25, number);
  EXPECT_EQ(2u, applyOption(integer, "-V 5", 1));  // a blank is not a digit behind the letter
  EXPECT_EQ(5, number);                            // though the number skips it
  EXPECT_EQ(3u, applyOption(character, "-Cz", 1));
  EXPECT_EQ('z', number);
  EXPECT_EQ(6u, applyOption(string, "-Nabcd", 1));
  EXPECT_EQ("abcd", text);
}

// Addresses are compared because both rows have the same letter. The lookup itself folds no case;
// parseOptionTable does that beforehand.
TEST(OptionParser, FindOptionGivesTheFirstRowOrNone) {
  int16_t a = 0, b = 0;
  const OptionEntry table[] = {{'A', OPTION_BOOLEAN, &a}, {'A', OPTION_BOOLEAN, &b}};
  EXPECT_EQ(&table[0], findOption('A', table, 2));
  EXPECT_EQ(nullptr, findOption('a', table, 2));
}

}  // namespace
