// --help and --version of every program, end to end: answered on standard
// output with exit 0 before the DOS command line is read, so nothing else
// happens (no installer, no compile, no mail run, no file written).
#include "cli/program_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

TEST(InfoOptions, EveryProgramAnswersHelpAndVersionAndDoesNothingElse) {
  for (std::string program :
       {"setup", "dovrecal", "bullmake", "phraser", "talvenor-areas", "talvenor-view"}) {
    for (std::string option : {"--help", "--version"}) {
      ScratchDir home;
      writeFileText(home.file("STRINGS.TXT"), "a string\r\n");  // phraser would compile it
      BinaryRun run;
      run.program = program;
      run.args = {option};
      run.directory = home.path();
      run.timeoutSeconds = 10;
      BinaryResult result = runBinary(run);
      EXPECT_EQ(result.exitCode, 0) << program << " " << option << ": " << result.err;
      EXPECT_EQ(result.err, "") << program << " " << option;
      if (option == "--help")
        EXPECT_EQ(result.out.rfind("Usage: " + program, 0), 0u) << program << ": " << result.out;
      else
        EXPECT_EQ(result.out,
                  program + " (Talvenor utilities) " + std::string(utilitiesVersion()) + "\n");
      size_t entries = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.path()))
        ++entries;
      EXPECT_EQ(entries, 1u) << program << " " << option << " wrote a file";
    }
  }
}

TEST(InfoOptions, TheDosFormsKeepTheirMeaning) {
  // dovrecal's usage text still comes for no function, and -V2 is still an option.
  ScratchDir home;
  BinaryRun run;
  run.program = "dovrecal";
  run.directory = home.path();
  BinaryResult usage = runBinary(run);
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_NE(usage.out.find("Syntax:"), std::string::npos) << usage.out;
  run.program = "bullmake";
  run.args = {"X"};
  BinaryResult bullmake = runBinary(run);
  EXPECT_EQ(bullmake.exitCode, 1);
  EXPECT_NE(bullmake.out.find("Possible Command Paramaters: C, Config or B, Make Files."),
            std::string::npos);
}

}  // namespace
