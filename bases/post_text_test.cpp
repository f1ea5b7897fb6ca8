// The text of a post as the BBS stores it: lines, characters and wrapping
// from the input a script hands over.
#include "bases/post_text.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Each case runs the whole of postedLines, so conversion, cleaning and wrapping are checked
// together. In the case with the earlier blank, 60 + 1 + 30 characters make 91, and the line
// breaks at index 60.
TEST(PostText, LineEndsCharactersAndWrappingAsTheBbsStoresThem) {
  const std::string sixty = std::string(60, 'a');
  struct Case {
    const char* what;
    // A std::string rather than a C string, because the control byte case holds a NUL and gives
    // its length, 11, to keep what follows it.
    std::string input;
    Lines lines;
  } cases[] = {
      {"LF, CR LF and a lone CR each end a line",
       "one\ntwo\r\nthree\rfour",
       {"one", "two", "three", "four"}},
      {"empty lines inside stay, those at the end go",
       "\none\n\n\ntwo\n\n\n",
       {"", "one", "", "", "two"}},
      {"UTF-8 becomes CP437", "K\xc3\xa4se \xe2\x94\x80 \xc2\xbd", {"K\x84se \xc4 \xab"}},
      {"a character the PC has not becomes ?", "price \xe2\x82\xac 5", {"price ? 5"}},
      {"input that is no UTF-8 is CP437 already", "K\x84se \xc4", {"K\x84se \xc4"}},
      {"a tab goes to the next multiple of 8", "a\tb\tc", {"a       b       c"}},
      {"control bytes go, the colour code stays",
       std::string("a\x01\x02\x1b\x07"
                   "b\x03"
                   "3c\0d",
                   11),
       {"ab\x03"
        "3cd"}},
      {"trailing blanks go", "text   \n", {"text"}},
      {"a Ctrl-Z ends the text",
       "one\ntwo\x1a"
       "three",
       {"one", "two"}},
      {"a long line is wrapped at its last blank within 78",
       sixty + " bbbbbbbbbbbbbbbbb ccc",
       {sixty + " bbbbbbbbbbbbbbbbb", "ccc"}},
      {"a line of exactly 78 stays whole", std::string(78, 'x'), {std::string(78, 'x')}},
      {"a blank earlier is where it breaks",
       sixty + " " + std::string(30, 'b'),
       {sixty, std::string(30, 'b')}},
      {"a long line without a blank is cut at 78",
       std::string(100, 'x'),
       {std::string(78, 'x'), std::string(22, 'x')}},
  };
  // EXPECT_EQ lets the remaining cases run after a failure, and the text in what tells which one
  // failed.
  for (const Case& c : cases) EXPECT_EQ(postedLines(c.input), c.lines) << c.what;
}

TEST(PostText, NamesAndSubjectsLoseControlBytesAndAreCutToTheirField) {
  // Only the escape byte goes; the "[2J" behind it is printable and stays as plain text.
  EXPECT_EQ(postedField("Sysop\x1b[2J", 36), "Sysop[2J");
  EXPECT_EQ(postedField(std::string(40, 'n'), 36), std::string(36, 'n'));
  // The two UTF-8 bytes C3 A9 become the single CP437 byte 82.
  EXPECT_EQ(postedField("Caf\xc3\xa9", 60), "Caf\x82");
}

TEST(PostText, EachLineIsOneLineRecord) {
  // An empty line still gets a record, FF 00, so blank lines inside a message survive storing.
  EXPECT_EQ(lineRecordsOf({"ab", ""}), (Bytes{0xFF, 2, 'a', 'b', 0xFF, 0}));
}

}  // namespace
