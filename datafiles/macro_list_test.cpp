/*
 * Checks that writeMacroList leaves macro.lst as exactly 964 bytes, all of them zero.
 */
#include "datafiles/macro_list.h"

#include "testsupport/data_file_test_support.h"

namespace {

class MacroListFile : public InScratchDirectory {};

TEST_F(MacroListFile, TheDefaultFileIsFourEmptyMacros) {
  writeMacroList();
  EXPECT_EQ(Bytes(964, 0), fileBytes("macro.lst"));
}

}  // namespace
