/*
 * Compares voting.dat with twenty copies of one 512-byte question built from literal offsets, so
 * that a shifted field shows up as a difference.
 */
#include "datafiles/voting.h"

#include "testsupport/data_file_test_support.h"

namespace {

class VotingFile : public InScratchDirectory {};

TEST_F(VotingFile, TwentyEmptyQuestionsWithTheirTenAnswers) {
  writeVotingDat();
  Bytes question(512, 0);
  place(question, 0, ps("<< No Question >>"));
  place(question, 82, ps("No Comment"));
  const char* selections[] = {"Selection 1", "Selection 2", "Selection 3",
                              "Selection 4", "Selection 5", "Selection 6",
                              "Selection 7", "Selection 8", "Selection 9"};
  for (int i = 1; i <= 9; ++i) place(question, 82 + 43 * i, ps(selections[i - 1]));
  Bytes expected;
  for (int k = 0; k < 20; ++k) expected += question;
  Bytes file = fileBytes("voting.dat");
  EXPECT_EQ("", firstDifference(expected, file));
  ASSERT_EQ(10240u, file.size());
  // A text starts with its length byte: 10 for "No Comment", 11 for "Selection 1" to "Selection
  // 9".
  EXPECT_EQ(10, file[82]);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(11, file[82 + 43 * i]) << "choice " << i;
}

}  // namespace
