/*
 * Checks byte for byte that the default names file is the SYSOP entry, user number 1, written
 * twice.
 */
#include "datafiles/names_list.h"

#include "testsupport/data_file_test_support.h"

namespace {

class NamesListFile : public InScratchDirectory {};

TEST_F(NamesListFile, TheDefaultFileIsTheSysopEntryTwice) {
  writeNamesList();
  Bytes entry(39, 0);
  place(entry, 0, ps("SYSOP"));
  place(entry, 37, le16(1));
  EXPECT_EQ("", firstDifference(entry + entry, fileBytes("names.lst")));
}

}  // namespace
