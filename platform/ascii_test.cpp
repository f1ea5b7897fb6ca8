#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, OnlyTheLettersAToZChange) {
  EXPECT_EQ("GENERAL-1\x84\xE9", asciiUpper("General-1\x84\xE9"));
  EXPECT_EQ("general-1\x8E\x90", asciiLower("GENERAL-1\x8E\x90"));
  EXPECT_EQ('@', asciiUpper('@'));
  EXPECT_EQ('[', asciiLower('['));
}

TEST(AsciiCase, NamesAreOneNameWhenOnlyTheCaseOfTheirLettersDiffer) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"12.MSG", "12.msg", true},
      {"Hi-Water.Mrk", "HI-WATER.MRK", true},
      {"12.MSG", "012.MSG", false},
      {"A", "", false},
      {"\x84.MSG", "\x8e.MSG", false},  // bytes above ASCII are compared as they are
      {"[", "{", false},                // 0x5B and 0x7B differ by the case bit, not in case
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.same, sameNameIgnoringCase(c.a, c.b)) << c.a << " " << c.b;
}

}  // namespace
