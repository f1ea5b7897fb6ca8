/*
 * Checks the viewer at two levels: most tests call runViewer in-process and compare exit code,
 * output and messages, while the rest start the built program through runView or a shell. The
 * built program is needed where the working directory or a real standard output matters. Each test
 * writes its input into its own ScratchDir, so none depends on another's files or on order.
 */
#include "viewer/viewer_program.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

// The tests expect two lines from this, Hi and U+2500, the second from the single byte 0xC4. The
// bytes ahead of each text show up only as colour, and CR LF comes out as a bare newline.
const Bytes BULLETIN = {3, 3, 'H', 'i', '\r', '\n', 3, 6, 0xC4, '\r', '\n'};

TEST(ViewerProgram, ShowsPlainTextOffATerminalAndColoursOnOne) {
  ScratchDir dir;
  writeFileBytes(dir.file("BULLET1.MSG"), BULLETIN);
  ViewerResult plain = runViewer({dir.file("BULLET1.MSG")}, false);
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out, "Hi\n\u2500\n");
  ViewerResult onTerminal = runViewer({dir.file("BULLET1.MSG")}, true);
  EXPECT_EQ(onTerminal.out, "\x1b[0;1;36mHi\x1b[0m\n\x1b[0;1;33m\u2500\x1b[0m\n");
  // The option must win over stdoutIsTerminal being false, giving the same bytes as on a terminal.
  EXPECT_EQ(runViewer({"--colour", dir.file("BULLET1.MSG")}, false).out, onTerminal.out);
}

TEST(ViewerProgram, AFileThatCannotBeReadIsNamedAndTheOthersAreStillShown) {
  ScratchDir dir;
  writeFileBytes(dir.file("A.MSG"), BULLETIN);
  ViewerResult r = runViewer({dir.file("MISSING.MSG"), dir.file("A.MSG")}, false);
  // One unreadable file is enough for exit code 1, even though the file after it was shown.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Hi\n\u2500\n");
  EXPECT_EQ(r.err, "talvenor-view: cannot read " + dir.file("MISSING.MSG") +
                       ": No such file or directory\n");
}

TEST(ViewerProgram, WrongCommandLinesGiveTheUsageAndExitCode2) {
  // In turn: no arguments, an unknown option, and --html with two files.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--bogus", "x"}, {"--html", "a", "b"}}) {
    ViewerResult r = runViewer(args, false);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: talvenor-view"), std::string::npos);
  }
}

// Runs the built program with directory as its working directory, so relative names in args
// resolve there without changing that of the test process.
BinaryResult runView(const std::string& directory, std::vector<std::string> args) {
  BinaryRun run;
  run.program = "talvenor-view";
  run.args = std::move(args);
  run.directory = directory;
  run.timeoutSeconds = 30;
  return runBinary(run);
}

// A night under TALVENOR_NAMES=lower writes ansi/bullet1.msg; the name the
// BBS and the README use still finds it, relative or absolute.
TEST(ViewerProgram, FindsAFileWhateverTheCaseOfItsNameAsTheBbsDoes) {
  ScratchDir dir;
  makeDirectories(dir.file("ansi"));
  writeFileBytes(dir.file("ansi/bullet1.msg"), BULLETIN);
  BinaryResult relative = runView(dir.path(), {"ANSI/BULLET1.MSG"});
  EXPECT_EQ(relative.exitCode, 0) << relative.err;
  EXPECT_EQ(relative.out, "Hi\n\u2500\n");
  ViewerResult absolute = runViewer({dir.path() + "/Ansi/Bullet1.Msg"}, false);
  EXPECT_EQ(absolute.exitCode, 0) << absolute.err;
  EXPECT_EQ(absolute.out, "Hi\n\u2500\n");
}

TEST(ViewerProgram, BuiltProgramWritesAPageAndReportsHelpAndVersion) {
  ScratchDir dir;
  writeFileBytes(dir.file("BULLET1.MSG"), BULLETIN);
  BinaryResult page = runView(dir.path(), {"--html", "BULLET1.MSG"});
  EXPECT_EQ(page.exitCode, 0);
  EXPECT_NE(page.out.find("<title>BULLET1.MSG</title>"), std::string::npos);
  EXPECT_NE(page.out.find("<span class=\"c3\">Hi</span>"), std::string::npos);

  BinaryResult version = runView(dir.path(), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("talvenor-view ", 0), 0u) << version.out;
  BinaryResult help = runView(dir.path(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--html"), std::string::npos);
}

TEST(ViewerProgram, BuiltProgramReportsAFullDisk) {
  ScratchDir dir;
  writeFileBytes(dir.file("BULLET1.MSG"), BULLETIN);
  // The single quotes keep paths with spaces whole, but a path containing a single quote would
  // break the command. On Linux, writes to /dev/full fail with "no space left on device".
  std::string command = "'" + binaryPath("talvenor-view") + "' '" + dir.file("BULLET1.MSG") +
                        "' >/dev/full 2>'" + dir.file("err") + "'";
  int status = std::system(command.c_str());
  // std::system returns a wait status, in which exit code 1 is 256, so it has to be unpacked
  // first.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(readFileText(dir.file("err")).find("cannot write standard output"), std::string::npos);
}

}  // namespace
