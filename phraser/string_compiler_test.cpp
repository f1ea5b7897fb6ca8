/*
 * Compiles small STRINGS.TXT files in a scratch directory and compares the resulting STRINGS.DAT,
 * exit code and messages with what the BBS and its scripts rely on. Most tests start the built
 * phraser as a child process; the full-disk test calls runStringCompiler in this process, since
 * its hooks are set through HostSetup. GoogleTest gives each test a new fixture and so an empty
 * directory, but compiles within one test share it, and a table left by one run shows through in
 * the next.
 */
#include "phraser/string_compiler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/program.h"
#include "testsupport/run_binary.h"
#include "testsupport/run_on_terminal.h"
#include "testsupport/scratch.h"
#include "testsupport/terminal_model.h"

namespace {

constexpr size_t RECORD = 256;

class PhraserTest : public ::testing::Test {
 protected:
  BinaryResult compile(std::string_view stringsTxt) {
    writeFileText(scratch.file("STRINGS.TXT"), stringsTxt);
    return runBinary({"phraser", {}, scratch.path(), "", {}});
  }
  Bytes table() { return readFileBytes(scratch.file("STRINGS.DAT")); }
  // The significant part of record n: its length byte and characters.
  std::string text(const Bytes& file, size_t n) {
    // Record n starts at n * 256 with its length byte, so record 2 has its length at byte 512 and
    // its text from 513. Nothing here checks that the record exists; the caller must know the size
    // of the table.
    return std::string(reinterpret_cast<const char*>(file.data()) + n * RECORD + 1,
                       file[n * RECORD]);
  }
  ScratchDir scratch;
};

TEST_F(PhraserTest, EachLineBecomesTheRecordOfItsNumber) {
  // The last line has no line end and still counts, which makes four records or 1024 bytes. Blanks
  // and colour codes are stored as they stand.
  auto run = compile("|15Welcome|07\r\n  two  \r\n\r\nlast");
  EXPECT_EQ(0, run.exitCode);
  Bytes file = table();
  ASSERT_EQ(4 * RECORD, file.size());
  EXPECT_EQ("|15Welcome|07", text(file, 0));
  EXPECT_EQ("  two  ", text(file, 1));
  EXPECT_EQ("", text(file, 2));
  EXPECT_EQ("last", text(file, 3));
}

TEST_F(PhraserTest, TheBannerRuleAndEveryLineAppearInTheTranscript) {
  // Byte C4 is the horizontal line of CP437, U+2500 in the transcript. The compiler writes the 80
  // rule characters without a line end; the break after them comes from the full row.
  auto run = compile("|08\xC4\xC4 Menu\r\nSecond");
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  EXPECT_EQ("Talvenor String Compiler Version 1.00\n" + rule + "\n|08\u2500\u2500 Menu\nSecond\n",
            run.out);
}

TEST_F(PhraserTest, OnATerminalItClearsTheScreenAndDrawsItsBanner) {
  writeFileText(scratch.file("STRINGS.TXT"), "|15Hello\r\n");
  TerminalResult run = runOnTerminal({"phraser", {}, scratch.path(), "", {}});
  EXPECT_EQ(0, run.exitCode);
  Terminal terminal;
  terminal.feed(run.screenBytes);
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  EXPECT_EQ("Talvenor String Compiler Version 1.00", terminal.text(0));
  EXPECT_EQ(rule, terminal.text(1));
  EXPECT_EQ("|15Hello", terminal.text(2));
  // Reset attributes, cursor home, erase screen: position 0 means that nothing is sent to the
  // terminal before them.
  EXPECT_EQ(0u, run.screenBytes.find("\x1b[0m\x1b[H\x1b[2J")) << "clears first";
}

TEST_F(PhraserTest, AShortStringLeavesTheTailOfTheLongerOneBeforeIt) {
  compile("ABCDEFGH\r\nxy\r\n");
  Bytes file = table();
  ASSERT_EQ(2 * RECORD, file.size());
  // The compiler reuses one record buffer: length 2 and "xy" replace the length 8 and "AB", C to H
  // stay from the first string, and the last byte is still the zero the buffer began with. Only
  // the length byte tells where a string ends.
  EXPECT_EQ(Bytes({2, 'x', 'y', 'C', 'D', 'E', 'F', 'G', 'H', 0}), file.substr(RECORD, 10));
}

TEST_F(PhraserTest, LineEndsFollowTheDosTextRules) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> strings;
  } cases[] = {
      {"empty file", "", {""}},
      {"final line end adds nothing", "a\r\nb\r\n", {"a", "b"}},
      {"a Linux editor's LF ends",
       "|15Hello\nSecond\n\nFourth\n",
       {"|15Hello", "Second", "", "Fourth"}},
      {"LF and CR LF mixed", "A\nB\r\nC", {"A", "B", "C"}},
      {"a lone CR ends the line", "A\rB", {"A", "B"}},
      {"Ctrl-Z ends the text mid-line", std::string("one\r\ntw\x1Ao\r\nthree"), {"one", "tw"}},
  };
  // The empty file gives one empty string because the compiler reads a line before it first looks
  // for the end of the text.
  for (const auto& c : cases) {
    compile(c.input);
    Bytes file = table();
    ASSERT_EQ(c.strings.size() * RECORD, file.size()) << c.name;
    for (size_t i = 0; i < c.strings.size(); ++i) EXPECT_EQ(c.strings[i], text(file, i)) << c.name;
    // A table left here would keep its extra records: the four strings of the LF case would make
    // the next case, with three, fail on the size.
    std::remove(scratch.file("STRINGS.DAT").c_str());
  }
}

TEST_F(PhraserTest, ALongLineKeepsItsFirst255Characters) {
  // The 45 characters past the limit are dropped, not carried over into record 1.
  compile(std::string(300, 'x') + "\r\nnext\r\n");
  Bytes file = table();
  ASSERT_EQ(2 * RECORD, file.size());
  EXPECT_EQ(std::string(255, 'x'), text(file, 0));
  EXPECT_EQ("next", text(file, 1));
}

TEST_F(PhraserTest, AnOlderLongerTableKeepsItsRecordsBehindTheNewLastString) {
  Bytes old(10 * RECORD, 0);
  // Each old record holds its own number as a one-character string, so a record that survives can
  // be told from one that moved. Records 0 to 2 are replaced; 3 to 9 must stay.
  for (size_t n = 0; n < 10; ++n) old[n * RECORD] = 1, old[n * RECORD + 1] = uint8_t('0' + n);
  writeFileBytes(scratch.file("STRINGS.DAT"), old);
  compile("a\r\nb\r\nc\r\n");
  Bytes file = table();
  ASSERT_EQ(10 * RECORD, file.size());
  EXPECT_EQ("c", text(file, 2));
  EXPECT_EQ("3", text(file, 3));
  EXPECT_EQ("9", text(file, 9));
}

TEST_F(PhraserTest, AMissingInputIsReportedAndTouchesNothing) {
  auto run = runBinary({"phraser", {}, scratch.path(), "", {}});
  // DOS error 2, file not found: nothing was compiled.
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos,
            run.out.find("STRINGS.TXT is missing, please create this file and run again\n"));
  EXPECT_EQ("phraser: nothing compiled, STRINGS.DAT unchanged: open " +
                scratch.file("STRINGS.TXT") + ": No such file or directory\n",
            run.err);
  EXPECT_FALSE(fileExists(scratch.file("STRINGS.DAT")));
}

// Compiled as asked, with a warning: a table without a single string most
// likely comes from a wrong or emptied STRINGS.TXT.
TEST_F(PhraserTest, AnInputWithoutAStringIsCompiledWithAWarning) {
  // The third input is the counter-check: with a single non-empty line the warning must not
  // appear.
  for (const char* input : {"", "\r\n\r\n", "a string\r\n"}) {
    writeFileText(scratch.file("STRINGS.TXT"), input);
    auto run = runBinary({"phraser", {}, scratch.path(), "", {}});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_TRUE(fileExists(scratch.file("STRINGS.DAT")));
    std::string warning = "phraser: STRINGS.TXT holds no strings; STRINGS.DAT now holds none\n";
    EXPECT_EQ(std::string(input) == "a string\r\n" ? "" : warning, run.err) << input;
  }
}

// An input that opens but cannot be read is no missing input: the read,
// made with checking on, stops the program with the run-time error.
TEST_F(PhraserTest, AnUnreadableInputStopsWithTheRuntimeError) {
  // On Linux this file opens, but reading it from offset 0 fails because nothing is mapped at that
  // address. "self" is resolved by the process that opens it, so phraser meets its own memory
  // through the link.
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  ASSERT_EQ(0, symlink("/proc/self/mem", scratch.file("STRINGS.TXT").c_str()));
  auto run = runBinary({"phraser", {}, scratch.path(), "", {}});
  EXPECT_NE(0, run.exitCode);
  EXPECT_EQ(std::string::npos, run.out.find("is missing")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\nRuntime error ")) << run.out;
  EXPECT_FALSE(fileExists(scratch.file("STRINGS.DAT")));
}

TEST_F(PhraserTest, AnInputSpelledInLowerCaseIsFound) {
  // Written directly, as compile() would create the upper-case name and hide a lookup that minds
  // the case.
  writeFileText(scratch.file("strings.txt"), "found");
  runBinary({"phraser", {}, scratch.path(), "", {}});
  EXPECT_EQ("found", text(table(), 0));
}

TEST_F(PhraserTest, AReadOnlyTableStopsWithRuntimeError5) {
  writeFileBytes(scratch.file("STRINGS.DAT"), Bytes(RECORD, 0));
  // The table must exist beforehand, since the write protection sits on the file itself. Error 5
  // is DOS's "access denied".
  chmod(scratch.file("STRINGS.DAT").c_str(), 0444);
  auto run = compile("x");
  EXPECT_EQ(5, run.exitCode);
  EXPECT_NE(std::string::npos, run.out.find("\nRuntime error 005 at ")) << run.out;
  EXPECT_NE(std::string::npos, run.err.find(scratch.file("STRINGS.DAT"))) << run.err;
}

// The records are written as each line is shown, so the error follows the
// line that did not fit; the old table stays as it was.
TEST_F(PhraserTest, AFullDiskStopsWithRuntimeError101AndKeepsTheOldTable) {
  writeFileText(scratch.file("STRINGS.TXT"), "one\r\ntwo\r\nthree\r\n");
  const Bytes old(RECORD, 'o');
  for (bool hadOne : {true, false}) {
    if (hadOne) writeFileBytes(scratch.file("STRINGS.DAT"), old);
    WorkingDirectory cwd(scratch.path());
    std::string transcript;
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    setup.testHooks.transcriptCapture = &transcript;
    // Room for 522 bytes: records 0 and 1 take 512, and the third finds only 10 of its 256. Its
    // line is shown before it is written, hence "three" ahead of the error.
    setup.testHooks.diskFullAfterBytes = 2 * RECORD + 10;
    EXPECT_EQ(101, runProgramWith(setup, {}, runStringCompiler));
    EXPECT_NE(std::string::npos, transcript.find("three\nRuntime error 101 at ")) << transcript;
    EXPECT_EQ(hadOne, fileExists(scratch.file("STRINGS.DAT")));
    if (hadOne) {
      EXPECT_EQ(old, table());
    }
    std::remove(scratch.file("STRINGS.DAT").c_str());
  }
}

TEST_F(PhraserTest, PastTheLastStringNumberItStopsWithoutWritingFurther) {
  std::string input;
  // Two lines more than the table can number. Each line holds its own number, so "32767" in the
  // last record also shows that no string was skipped or shifted.
  for (int i = 0; i < 32770; ++i) input += std::to_string(i) + "\r\n";
  auto run = compile(input);
  EXPECT_EQ(1, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("at most 32768")) << run.err;
  Bytes file = table();
  ASSERT_EQ(32768 * RECORD, file.size());
  EXPECT_EQ("32767", text(file, 32767));
}

TEST_F(PhraserTest, ExactlyTheLastStringNumberIsStillCompiled) {
  std::string input;
  // The limit is checked before a line is read, so after string 32767 the end of the text leaves
  // the loop first and the run ends normally.
  for (int i = 0; i < 32768; ++i) input += "s\r\n";
  EXPECT_EQ(0, compile(input).exitCode);
  EXPECT_EQ(32768 * RECORD, table().size());
}

}  // namespace
