/*
 * Runs phraser with chosen environment settings and checks its exit code, its standard error and
 * the spelling of the file it creates. A refused setting must be reported but must not stop the
 * program.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

TEST(Host, AMistypedDriveEntryIsReportedAndIgnored) {
  ScratchDir scratch;
  writeFileText(scratch.file("STRINGS.TXT"), "a string\r\n");  // phraser's ordinary end
  // Of the three entries, the first lacks the slash after "C=", the empty one between the
  // semicolons passes silently, and the last is valid, so exactly one line is expected.
  auto run = runBinary(
      {"phraser", {}, scratch.path(), "", {{"TALVENOR_DRIVES", "C=srv/bbs;;D=" + scratch.path()}}});
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ(
      "TALVENOR_DRIVES: \"C=srv/bbs\" is not of the form X=/absolute/directory; it is ignored\n",
      run.err);
}

TEST(Host, TalvenorNamesTakesLowerAloneAndReportsAnyOtherValue) {
  struct Case {
    const char* value;
    const char* createdName;
    bool reported;
  } cases[] = {
      {"lower", "strings.dat", false}, {"LOWER", "strings.dat", false},
      {"", "STRINGS.DAT", false},      {"yes", "STRINGS.DAT", true},
      {"1", "STRINGS.DAT", true},      {"lowercase", "STRINGS.DAT", true},
      {" lower", "STRINGS.DAT", true},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    writeFileText(scratch.file("STRINGS.TXT"), "Hello\r\n");
    auto run =
        runBinary({"phraser",
                   {},
                   scratch.path(),
                   "",
                   {{"TALVENOR_DRIVES", "C=" + scratch.path()}, {"TALVENOR_NAMES", c.value}}});
    EXPECT_EQ(0, run.exitCode) << c.value;
    EXPECT_TRUE(fileExists(scratch.file(c.createdName))) << c.value;
    std::string report = std::string("TALVENOR_NAMES=\"") + c.value +
                         "\" is not understood (the one value is \"lower\"); new files keep "
                         "the names as the programs spell them\n";
    EXPECT_EQ(c.reported ? report : "", run.err) << c.value;
  }
}

}  // namespace
