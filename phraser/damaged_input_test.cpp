// PHRASER over a STRINGS.TXT that is no text at all: every byte value, long
// runs without a line end, seeded random bytes. The compiler ends with 0,
// writes whole 256-byte records of at most 255 characters each, and raises
// no sanitizer report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct BinaryStrings {
  const char* name;
  std::string bytes;
};

// GoogleTest calls this to print a parameter; without it a failing case would be described by the
// raw bytes of the struct instead of its name.
void PrintTo(const BinaryStrings& input, std::ostream* os) {
  *os << input.name;
}

std::string everyByte(int times) {
  std::string text;
  for (int t = 0; t < times; ++t)
    for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
  return text;
}

// The standard fixes the output of std::mt19937 for a given seed, so a failing input comes back
// the same on the next run.
std::string randomBytes(unsigned seed, size_t size) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

// Ctrl-Z goes along with CR and LF because it ends the text: left in, everyByte() would be read no
// further than its 27th byte. Each is replaced, not removed, so the length stays and the whole
// input is one line.
std::string withoutLineEnds(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\x1A') c = 'x';
  return text;
}

class PhraserBinaryInput : public ::testing::TestWithParam<BinaryStrings> {};

TEST_P(PhraserBinaryInput, CompilesToWholeRecords) {
  ScratchDir scratch;
  writeFileText(scratch.file("STRINGS.TXT"), GetParam().bytes);
  BinaryRun run;
  run.program = "phraser";
  run.directory = scratch.path();
  run.timeoutSeconds = 20;
  BinaryResult result = runBinary(run);
  ASSERT_NE(128 + SIGALRM, result.exitCode) << "hung";
  // UBSan by default reports and lets the program go on, so exit code 0 alone would not rule out a
  // report.
  EXPECT_THAT(result.err, Not(HasSubstr("Sanitizer")));
  EXPECT_THAT(result.err, Not(HasSubstr("runtime error:")));
  EXPECT_EQ(0, result.exitCode) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Talvenor String Compiler Version 1.00"));
  ASSERT_TRUE(fileExists(scratch.file("STRINGS.DAT")));
  Bytes table = readFileBytes(scratch.file("STRINGS.DAT"));
  EXPECT_EQ(0u, table.size() % 256);
}

// Several inputs go past the 65535 of a 16-bit counter. The last one also straddles the 255 of the
// length byte: its lines of 255, 256 and 65536 characters make three records, 768 bytes. The names
// become part of the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Phraser, PhraserBinaryInput,
    ::testing::Values(
        BinaryStrings{"EveryByteValue", everyByte(1)},
        BinaryStrings{"EveryByteValueManyTimes", everyByte(300)},
        BinaryStrings{"EveryByteValueWithoutLineEnds", withoutLineEnds(everyByte(400))},
        BinaryStrings{"LongRunWithoutCr", std::string(200000, 'A')},
        BinaryStrings{"LongRunOfLineFeedsOnly", std::string(5000, '\n')},
        BinaryStrings{"LongRunOfCrOnly", std::string(5000, '\r')},
        BinaryStrings{"LongRunOfZeros", std::string(70000, '\0')},
        BinaryStrings{"LongRunOf255", std::string(70000, '\xFF')},
        BinaryStrings{"EndOfFileMarkFirst", "\x1A" + everyByte(2)},
        BinaryStrings{"RandomBytes1", randomBytes(1, 50000)},
        BinaryStrings{"RandomBytes2", randomBytes(2, 3000)},
        BinaryStrings{"RandomBytesWithoutLineEnds", withoutLineEnds(randomBytes(3, 100000))},
        BinaryStrings{"LineOf255ThenLonger", std::string(255, 'a') + "\r\n" +
                                                 std::string(256, 'b') + "\r\n" +
                                                 std::string(65536, 'c')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
