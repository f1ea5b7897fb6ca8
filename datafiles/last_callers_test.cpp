/*
 * Compares the whole last callers file with a hand-built image, then checks the leading integers
 * one by one.
 */
#include "datafiles/last_callers.h"

#include "testsupport/data_file_test_support.h"

namespace {

class LastCallersFile : public InScratchDirectory {};

TEST_F(LastCallersFile, TenCallersOnlyTheFirstWithZeroInFront) {
  writeLastCallers();
  Bytes caller(72, 0);
  place(caller, 2, ps("Talvenor Support"));
  place(caller, 41, ps(" "));
  // Copied before the marker is set, so record 0 keeps 0 in front; the nine added later start with
  // 0xFFFF, which is -1.
  Bytes expected = caller;
  place(caller, 0, {0xFF, 0xFF});
  for (int k = 1; k < 10; ++k) expected += caller;
  Bytes file = fileBytes("laston.dat");
  EXPECT_EQ("", firstDifference(expected, file));
  ASSERT_EQ(720u, file.size());
  EXPECT_EQ(Bytes({0, 0}), file.substr(0, 2));
  for (int k = 1; k < 10; ++k) EXPECT_EQ(Bytes({0xFF, 0xFF}), file.substr(72 * k, 2)) << k;
}

}  // namespace
