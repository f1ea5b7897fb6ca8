/*
 * Runs the text reader over whole files and compares the lines it gives, then makes a read fail to
 * see where the error surfaces. The line tests go through one helper that opens, reads to the end
 * and closes. The failure test runs once as a checked program and once with direct calls, since
 * the reader only records the error and leaves the caller to act on it.
 */
#include "datafiles/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/io_check.h"
#include "platform/program.h"
#include "testsupport/data_file_test_support.h"

namespace {

class TextReaderTest : public InScratchDirectory {
 protected:
  // Every line up to the end of the text, as a reader of SETUP, BULLMAKE
  // and PHRASER sees it: a line, then the end-of-text test.
  std::vector<std::string> lines(const std::string& contents, size_t capacity = 255) {
    writeFileText(scratch.file("IN.TXT"), contents);
    TextReader reader;
    EXPECT_EQ(0, openTextReader(reader, "IN.TXT").error);
    std::vector<std::string> all;
    // Reading comes before the end test, so an empty text gives one empty line, as the Ctrl-Z
    // first case expects. The limit of 100000 ends the loop should the reader stop advancing.
    do all.push_back(readTextLine(reader, capacity));
    while (!endOfText(reader) && all.size() < 100000);
    EXPECT_TRUE(closeTextReader(reader).ok());
    return all;
  }
};

TEST_F(TextReaderTest, LinesFollowTheDosRulesAcrossReadPieces) {
  // Must equal READ_PIECE in the reader, or the cases below no longer straddle its reads. With
  // 16383 letters, the CR is the last byte of the first piece and the LF the first of the second.
  const size_t piece = 16384;
  std::string crAtPieceEnd = std::string(piece - 1, 'a') + "\r\nb";
  std::string ctrlZInSecondPiece = std::string(piece + 5, 'x') + "\r\ny\x1Az\r\n";
  std::string longLine = std::string(piece * 2 + 7, 'L') + "\rnext";
  // In the last case the literal is split after \x1A because the a and f of "after" are hex digits
  // and would join the escape.
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> expected;
  } cases[] = {
      {"CR LF split between two pieces", crAtPieceEnd, {std::string(255, 'a'), "b"}},
      {"Ctrl-Z in a later piece", ctrlZInSecondPiece, {std::string(255, 'x'), "y"}},
      {"a line longer than a piece", longLine, {std::string(255, 'L'), "next"}},
      {"CR CR LF is a line and an empty one", "a\r\r\nb", {"a", "", "b"}},
      {"LF alone ends a line", "a\nb\n", {"a", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR LF, CR and LF mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF LF is a line and an empty one", "a\n\nb", {"a", "", "b"}},
      {"LF at a piece end", std::string(piece - 1, 'p') + "\nq", {std::string(255, 'p'), "q"}},
      {"Ctrl-Z first",
       "\x1A"
       "after",
       {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, lines(c.contents)) << c.name;
}

// Reading /proc/self/mem from its start fails with EIO: a text file that
// opens but cannot be read.
int readUnreadableFileChecked(const std::vector<std::string>&) {
  TextReader reader;
  // 90 marks a failed open and 91 a checkIo that returned; the test rules out both, so the exit
  // code must come from checkIo ending the program.
  if (!openTextReader(reader, "P:\\MEM").ok()) return 90;
  readTextLine(reader);
  checkIo(reader.readError);
  return 91;
}

TEST_F(TextReaderTest, AReadErrorShowsAtTheLineReadThatMetIt) {
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  std::string transcript;
  HostSetup setup;
  setup.drives = {{'C', scratch.path()}, {'P', "/proc/self"}};
  setup.testHooks.transcriptCapture = &transcript;
  int code = runProgramWith(setup, {}, readUnreadableFileChecked);
  EXPECT_NE(0, code);
  EXPECT_NE(90, code);
  EXPECT_NE(91, code);
  EXPECT_EQ(0u, transcript.find("Runtime error ")) << transcript;

  // Unchecked the text simply ends there, and the reader keeps the cause.
  configureHost(setup);
  TextReader reader;
  ASSERT_EQ(0, openTextReader(reader, "P:\\MEM").error);
  // The failed read empties the buffer and sets drained, so the end test does not read again and
  // readError keeps its first cause.
  EXPECT_EQ("", readTextLine(reader));
  EXPECT_TRUE(endOfText(reader));
  EXPECT_EQ("read", reader.readError.operation);
  EXPECT_EQ(0, closeTextReader(reader).error);
}

}  // namespace
