/*
 * Checks the parser with a table of short byte sequences, each compared with its lines written out
 * as one string. That notation shows where runs and lines split, so a run broken in two or a lost
 * empty line changes the string.
 */
#include "viewer/colour_text.h"

#include <gtest/gtest.h>

namespace {

// "[colour]text" per run, lines joined by "/".
std::string describeLines(const std::vector<ColourLine>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line adds nothing between its slashes: "a", an empty line and "b" give
    // "[0]a//[0]b".
    if (i) out += "/";
    for (const ColourRun& run : lines[i])
      out += "[" + std::to_string(run.colour) + "]" + std::string(run.text.begin(), run.text.end());
  }
  return out;
}

// Takes ints so that a case can mix character literals with numbers such as 200, each cut to one
// byte here.
Bytes byteString(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out += static_cast<uint8_t>(v);
  return out;
}

TEST(ColourText, SplitsLinesIntoRunsOfOneColour) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string expected;
  };
  // Codes 9 and 200 both become colour 7, so their characters are expected in a single run,
  // "[7]xy".
  const Case cases[] = {
      {"codes switch colour", byteString({3, 3, 'H', 'i', 3, 4, '!', '\r', '\n'}), "[3]Hi[4]!"},
      {"colour lasts across line ends", byteString({3, 2, 'a', '\r', '\n', 'b'}), "[2]a/[2]b"},
      {"text before a code is the default", byteString({'a', 3, 1, 'b'}), "[0]a[1]b"},
      {"a digit character is its colour", byteString({3, '5', 'x'}), "[5]x"},
      {"colours above 7 are shown as 7", byteString({3, 9, 'x', 3, 200, 'y'}), "[7]xy"},
      {"a code that ends the text is dropped", byteString({'a', 3}), "[0]a"},
      {"Ctrl-Z ends the text", byteString({'a', 0x1A, 'b', '\r', '\n'}), "[0]a"},
      {"lone CR and lone LF end lines", byteString({'a', '\n', 'b', '\r', 'c'}), "[0]a/[0]b/[0]c"},
      {"an empty line stays", byteString({'a', '\r', '\n', '\r', '\n', 'b'}), "[0]a//[0]b"},
      {"other control bytes are characters", byteString({0x1B, '[', 0x10, 0}),
       std::string("[0]\x1b[\x10") + '\0'},
      {"an empty file has no lines", Bytes(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describeLines(parseColourText(c.bytes)), c.expected) << c.what;
}

}  // namespace
