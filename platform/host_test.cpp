#include "platform/host.h"

#include <gtest/gtest.h>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

TEST(Host, AMistypedDriveEntryIsReportedAndIgnored) {
  ScratchDir scratch;
  auto run = runBinary(
      {"phraser", {}, scratch.path(), "", {{"TALVENOR_DRIVES", "C=srv/bbs;;D=" + scratch.path()}}});
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ(
      "TALVENOR_DRIVES: \"C=srv/bbs\" is not of the form X=/absolute/directory; it is ignored\n",
      run.err);
}

}  // namespace
