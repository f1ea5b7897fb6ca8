// A board without a usable config.DAT: the DOS run-time error and exit code
// stay, and one line on standard error tells the sysop what the file is and
// where a new one comes from.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/bullmake_home.h"
#include "cli/program_info.h"

namespace {

using namespace bullmake_test;

// B with an empty list is left out of the cases because that is an ordinary run, covered by the
// next test.
TEST(BulletinListMissing, RunAndEditorStopWithTheDosErrorAndSayHowToGetTheFile) {
  struct Case {
    const char* parameter;
    bool writeEmptyList;
    int exitCode;
    const char* problem;
  } cases[] = {
      {"B", false, 2, "is missing in the current directory"},
      {"C", false, 2, "is missing in the current directory"},
      {"C", true, 100, "holds not even its first record, the placeholder the editor needs"},
  };
  for (const Case& c : cases) {
    ScratchDir home;
    // The directories and talvenor.dat are supplied so that config.DAT is the only thing wrong
    // with this home.
    makeDirectories(home.file("DATA"));
    makeDirectories(home.file("ANSI"));
    writeFileBytes(home.file("talvenor.dat"), talvenorDatBytes("C:\\DATA\\", "C:\\ANSI\\"));
    if (c.writeEmptyList) writeFileBytes(home.file("config.DAT"), Bytes());
    BinaryRun run;
    run.program = "bullmake";
    run.args = {c.parameter};
    run.directory = home.path();
    run.env = {{"TALVENOR_DRIVES", "C=" + home.path()}};
    run.timeoutSeconds = 10;
    BinaryResult result = runBinary(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.parameter;
    // The screen shows the code with three digits, so exit code 2 appears as 002.
    EXPECT_NE(result.out.find("Runtime error " + std::string(c.exitCode == 2 ? "002" : "100")),
              std::string::npos)
        << result.out;
    // The directory comes from starterPackageDirectory(), so the expected text follows the
    // configured location. The closing newline is part of the match.
    std::string hint = "bullmake: config.DAT, the list of bulletins that bullmake B writes, " +
                       std::string(c.problem) + "; copy it from the starter package (" +
                       std::string(starterPackageDirectory()) +
                       "/config.DAT) into the BBS home, then change it with bullmake C\n";
    EXPECT_NE(result.err.find(hint), std::string::npos) << result.err;
  }
}

// B has nothing to write when the list holds no records, so it ends with 0 and standard error
// stays empty; only the editor insists on the placeholder. DATA and ANSI are not created here,
// which shows that such a run does not need them.
TEST(BulletinListMissing, AnEmptyListIsAnOrdinaryRunWithoutAHint) {
  ScratchDir home;
  writeFileBytes(home.file("talvenor.dat"), talvenorDatBytes("C:\\DATA\\", "C:\\ANSI\\"));
  writeFileBytes(home.file("config.DAT"), Bytes());
  BinaryRun run;
  run.program = "bullmake";
  run.args = {"B"};
  run.directory = home.path();
  run.env = {{"TALVENOR_DRIVES", "C=" + home.path()}};
  BinaryResult result = runBinary(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("Working....Finished."), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "");
}

}  // namespace
