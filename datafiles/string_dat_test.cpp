/*
 * Checks the default display strings against the layout in plain offsets, then a few bytes by
 * hand.
 */
#include "datafiles/string_dat.h"

#include "testsupport/data_file_test_support.h"

namespace {

class StringDatFile : public InScratchDirectory {};

TEST_F(StringDatFile, TheDefaultFileIsTheLayoutByteForByte) {
  writeStringDat();
  Bytes e(236, 0);
  place(e, 0, {0xE1});
  place(e, 1, ps("|08\xC4[|15Anonymous|08]\xC4"));
  place(e, 82, ps("Yes"));
  place(e, 93, ps("No"));
  place(e, 104, ps("|08\xC4|15Aborted|08\xC4"));
  place(e, 185, ps("\"Ysla\""));
  Bytes file = fileBytes("string.dat");
  EXPECT_EQ("", firstDifference(e, file));
  ASSERT_EQ(236u, file.size());
  // The length counts colour codes as characters: 3 + 1 + 1 + 3 + 9 + 3 + 1 + 1 = 22.
  EXPECT_EQ(Bytes({0xE1, 22, '|', '0', '8', 0xC4}), file.substr(0, 6));
  EXPECT_EQ(18, file[104]);
  EXPECT_EQ(Bytes({6, '"'}), file.substr(185, 2));
}

}  // namespace
