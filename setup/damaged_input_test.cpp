// SETUP with what a damaged disk or a stray terminal hands it: a
// TALVENOR.DAT of any length and content at the warning, and every byte
// value as a key at the menus, the yes/no questions and the path editor.
// Input that ends while a key is awaited ends the run with 255, never a
// hang; a refused warning leaves the old file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SetupDamagedInput : public ::testing::Test {
 protected:
  SetupDamagedInput() { makeDirectories(home()); }
  std::string home() const { return scratch.file("BBS"); }
  std::string at(const std::string& relative) const { return home() + "/" + relative; }

  BinaryResult run(const std::string& keys) {
    BinaryRun run;
    run.program = "setup";
    run.directory = home();
    run.stdinText = keys;
    run.env = {{"TALVENOR_DRIVES", "C=" + scratch.path()}};
    run.timeoutSeconds = 20;
    BinaryResult result = runBinary(run);
    EXPECT_NE(128 + SIGALRM, result.exitCode) << "hung";
    EXPECT_THAT(result.err, Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(result.err, Not(HasSubstr("runtime error:")));
    return result;
  }

  ScratchDir scratch;
};

// Every byte value but those listed, in order.
std::string everyByteBut(const std::string& answers) {
  std::string keys;
  for (int b = 0; b < 256; ++b)
    if (answers.find(static_cast<char>(b)) == std::string::npos) keys += static_cast<char>(b);
  return keys;
}

TEST_F(SetupDamagedInput, ADamagedConfigurationOfAnyLengthIsLeftAloneWhenTheWarningIsRefused) {
  std::mt19937 random(7);
  for (size_t length : {size_t{0}, size_t{1}, size_t{2}, size_t{80}, size_t{5720}, size_t{5721},
                        size_t{5722}, size_t{70000}}) {
    SCOPED_TRACE(length);
    Bytes damaged(length, 0);
    for (uint8_t& b : damaged) b = static_cast<uint8_t>(random());
    for (const char* choice : {"1", "2"}) {
      writeFileBytes(at("TALVENOR.DAT"), damaged);
      BinaryResult result = run(std::string(choice) + "n");
      EXPECT_EQ(0, result.exitCode) << result.out << result.err;
      EXPECT_THAT(result.out, HasSubstr("- WARNING - \"TALVENOR.DAT\" file already exists..."));
      EXPECT_EQ(damaged, readFileBytes(at("TALVENOR.DAT")));
      EXPECT_FALSE(std::filesystem::exists(at("DATA")));
    }
  }
}

TEST_F(SetupDamagedInput, ADamagedConfigurationOfAnyLengthIsReplacedWhole) {
  std::mt19937 random(11);
  for (size_t length : {size_t{0}, size_t{3}, size_t{5720}, size_t{5722}, size_t{70000}}) {
    SCOPED_TRACE(length);
    Bytes damaged(length, 0);
    for (uint8_t& b : damaged) b = static_cast<uint8_t>(random());
    writeFileBytes(at("TALVENOR.DAT"), damaged);
    BinaryResult result = run("2yY4");
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    Bytes config = readFileBytes(at("TALVENOR.DAT"));
    ASSERT_EQ(5721u, config.size());
    EXPECT_EQ("C:\\BBS\\DATA\\", std::string(config.begin() + 1, config.begin() + 1 + config[0]));
  }
}

TEST_F(SetupDamagedInput, EveryOtherByteAtTheMainMenuIsIgnoredUntilInputEnds) {
  BinaryResult result = run(everyByteBut("1234"));
  EXPECT_EQ(255, result.exitCode) << result.out;
  EXPECT_FALSE(result.err.empty());
  EXPECT_TRUE(std::filesystem::is_empty(home()));
}

TEST_F(SetupDamagedInput, EveryOtherByteAtTheStringMenuIsIgnoredUntilInputEnds) {
  BinaryResult result = run("3" + everyByteBut("14"));
  EXPECT_EQ(255, result.exitCode) << result.out;
  EXPECT_TRUE(std::filesystem::is_empty(home()));
}

TEST_F(SetupDamagedInput, EveryOtherByteAtAYesNoQuestionIsIgnoredUntilInputEnds) {
  for (const char* choice : {"1", "2"}) {
    BinaryResult result = run(choice + everyByteBut("yYnN\r\n"));
    EXPECT_EQ(255, result.exitCode) << result.out;
    EXPECT_TRUE(std::filesystem::is_empty(home())) << choice;
  }
}

// The path editor of choice 2 (No to the default paths): each of the eight
// fields typed with a slice of the byte values, then Enter. Whatever the
// editing keys among them do, the run ends at the menu (255 when the keys
// end there, 0 after Quit) with a whole TALVENOR.DAT or none.
TEST_F(SetupDamagedInput, EveryByteInThePathEditorEndsInAnOrderlyWay) {
  for (int slice = 0; slice < 8; ++slice) {
    SCOPED_TRACE(slice);
    std::filesystem::remove(at("TALVENOR.DAT"));
    std::string keys = "2\r";
    for (int field = 0; field < 8; ++field) {
      for (int b = slice * 32; b < slice * 32 + 32; ++b)
        if (b != '\r' && b != '\n') keys += static_cast<char>(b);
      keys += "\r";
    }
    for (const std::string& tail : {std::string(), std::string("\r\r\r\r\r\r\r\r4")}) {
      std::filesystem::remove(at("TALVENOR.DAT"));
      BinaryResult result = run(keys + tail);
      EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 255) << result.exitCode << "\n"
                                                                  << result.out << result.err;
      if (fileExists(at("TALVENOR.DAT"))) {
        EXPECT_EQ(5721u, readFileBytes(at("TALVENOR.DAT")).size());
      }
    }
  }
  // And every byte at once in the first field.
  std::filesystem::remove(at("TALVENOR.DAT"));
  BinaryResult result = run("2\r" + everyByteBut(""));
  EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 255) << result.exitCode;
}

}  // namespace
