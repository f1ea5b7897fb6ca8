/*
 * Checks the area and name comparisons of deletion rules, each with texts that fit and near
 * misses.
 */
#include "mailproc/format/deletion_match.h"

#include <gtest/gtest.h>

namespace {

TEST(DeletionMatchTest, AreaIsTheAreaNameOrAll) {
  EXPECT_TRUE(deletionAreaMatches("GENERAL", "GENERAL"));
  EXPECT_TRUE(deletionAreaMatches("general", "GENERAL"));
  EXPECT_TRUE(deletionAreaMatches("*ALL*", "ANYAREA"));
  EXPECT_TRUE(deletionAreaMatches("*all*", "ANYAREA"));
  // The whole name must agree: neither a longer nor a shorter area name will do.
  EXPECT_FALSE(deletionAreaMatches("GENERAL", "GENERAL2"));
  EXPECT_FALSE(deletionAreaMatches("GEN", "GENERAL"));
}

// Without a star even a trailing blank makes the names differ; with one, the prefix must stand at
// the start, so "No Spam" fails.
TEST(DeletionMatchTest, NamesMatchWholeOrByStarPrefix) {
  struct {
    const char* rule;
    const char* name;
    bool matches;
  } cases[] = {
      {"ALL", "All", true},
      {"ALL", "ALL", true},
      {"ALL", "All Users", false},
      {"*SPAM", "Spammer King", true},
      {"*SPAM", "spam", true},
      {"*SPAM", "SPA", false},
      {"*SPAM", "No Spam", false},
      {"*", "Anyone", true},
      {"*", "", true},
      {"JOHN DOE", "john doe", true},
      {"JOHN DOE", "John Doe ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.matches, deletionNameMatches(c.rule, c.name)) << c.rule << " / " << c.name;
  }
}

}  // namespace
