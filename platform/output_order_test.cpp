// Standard output is buffered, standard error is not: with both streams in
// one pipe (2>&1, cron's mail, the journal) every message on standard error,
// and what a configured command writes, must still come after the console
// lines written before it and before those written after it, as it did
// when each line went out at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/bullmake_home.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

// Where a case sets its program up: a scratch directory, or a DOVRECAL home.
struct Workspace {
  ScratchDir dir;
  // Empty until a case calls emplace. It is owned here and not inside prepare because the program
  // runs after prepare has returned and still needs the home's files.
  std::optional<DovrecalHome> site;
};

// One program run and the text it must produce. prepare only lays out the files and describes the
// run; the loop at the end of the test starts it.
struct OrderCase {
  const char* what;
  std::function<BinaryRun(Workspace&)> prepare;
  int exitCode;
  // Each of these in the combined output, one after the other.
  std::vector<std::string> inOrder;
};

// Drive C is mapped to the scratch directory, so that DOS paths in the fixtures, such as
// C:\BBS\MAIL, lie inside it.
BinaryRun dovrecalIn(const DovrecalHome& site, std::vector<std::string> args) {
  BinaryRun run;
  run.program = "dovrecal";
  run.args = std::move(args);
  run.directory = site.file("");
  run.env = {{"TALVENOR_DRIVES", "C=" + site.scratch().path()}};
  return run;
}

// An empty holding selects the site's own directory for that name; any other value is used as it
// stands, which lets a case name a directory that does not exist.
AreaFixture echoAreaNamed(DovrecalHome& site, const std::string& name, const std::string& holding) {
  AreaFixture a;
  a.fileName = name;
  a.areaType = 1;
  a.holdingPath = holding.empty() ? site.holding(name) : holding;
  return a;
}

// Runs the real programs with both output streams joined and checks that the expected pieces
// follow one another in the given order.
TEST(OutputOrder, StandardErrorAndCommandsKeepTheirPlaceAmongTheConsoleLines) {
  const OrderCase cases[] = {
      {"dovrecal, an invalid option after the banner",
       [](Workspace& w) {
         BinaryRun run;
         run.program = "dovrecal";
         run.args = {"TOSS", "-Z"};
         run.directory = w.dir.path();
         return run;
       },
       1,
       {"For use with the Orrinth Host System.\n", "Parameter 'Z' invalid\n"}},
      {"dovrecal, a fault in the first area, the second tossed after it",
       [](Workspace& w) {
         DovrecalHome& site = w.site.emplace();
         // BROKEN points at a directory that is never made, while SECOND has a usable one. Its
         // single message shows that the run goes on after the fault: 1 of 1 tossed, yet exit code
         // 2.
         site.writeBoards({echoAreaNamed(site, "BROKEN", "C:\\BBS\\MAIL\\NOWHERE\\"),
                           echoAreaNamed(site, "SECOND", "")});
         FidoFixture message;
         message.subject = "Tossed after the fault";
         site.writeMessage("SECOND", 2, message);
         return dovrecalIn(site, {"TOSS"});
       },
       2,
       {"   Holding directory C:\\BBS\\MAIL\\NOWHERE\\ not found (on the host\n",
        "\ndovrecal: Holding directory C:\\BBS\\MAIL\\NOWHERE\\ not found", "\nArea: SECOND ",
        "\nInbound totals: 1 of 1 messages tossed\n",
        "dovrecal: Completed with 1 fault; exit code 2\n"}},
      {"dovrecal, a configured command writing to the same output",
       [](Workspace& w) {
         DovrecalHome& site = w.site.emplace();
         site.writeBoards({echoAreaNamed(site, "GENERAL", "")});
         // The command writes to the shared output itself, so console lines still buffered when it
         // starts would come out after its text.
         site.writeConfig("ECHO_TOSS echo written by the command\r\n");
         return dovrecalIn(site, {"TOSS"});
       },
       0,
       {"Network address: ", "\nwritten by the command\n", "\nArea: GENERAL "}},
      {"phraser, more strings than the table holds",
       [](Workspace& w) {
         ScratchDir& dir = w.dir;
         std::string text;
         for (int n = 1; n <= 32769; ++n) text += "line " + std::to_string(n) + "\r\n";
         writeFileText(dir.file("STRINGS.TXT"), text);
         BinaryRun run;
         run.program = "phraser";
         run.directory = dir.path();
         return run;
       },
       1,
       {"\nline 1\n", "\nline 32768\n", "Too many strings: STRINGS.DAT holds at most 32768",
        "\nphraser: Too many strings: STRINGS.DAT holds at most 32768"}},
      {"bullmake, no list of bulletins, then the run-time error",
       [](Workspace& w) {
         // The directories and talvenor.dat exist but no config.DAT is written, so messages and
         // console lines alternate before the run ends with code 2.
         ScratchDir& dir = w.dir;
         makeDirectories(dir.file("DATA"));
         makeDirectories(dir.file("ANSI"));
         writeFileBytes(dir.file("talvenor.dat"),
                        bullmake_test::talvenorDatBytes("C:\\DATA\\", "C:\\ANSI\\"));
         BinaryRun run;
         run.program = "bullmake";
         run.args = {"B"};
         run.directory = dir.path();
         run.env = {{"TALVENOR_DRIVES", "C=" + dir.path()}};
         return run;
       },
       2,
       {"Creating Talvenor Bulletins, please wait.\n", "bullmake: config.DAT, the list",
        "\nWorking...\nRuntime error 002 at ", "\nbullmake: runtime error 2: open "}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new workspace for each case keeps files of one program from reaching the next, and it
    // lives until the run is over.
    Workspace workspace;
    BinaryRun run = c.prepare(workspace);
    // Order between the two streams can be seen only when they share one output.
    run.errorIntoOutput = true;
    run.timeoutSeconds = 20;
    BinaryResult result = runBinary(run);
    EXPECT_EQ(c.exitCode, result.exitCode);
    size_t at = 0;
    for (const std::string& part : c.inOrder) {
      size_t found = result.out.find(part, at);
      if (found == std::string::npos) {
        ADD_FAILURE() << "\"" << part << "\" not found after offset " << at << " in:\n"
                      << result.out.substr(0, 4000);
        break;
      }
      // The next search starts behind this match, so a newline that closes one part cannot also
      // open the next: a part ending in \n followed by one starting with \n needs two newlines in
      // the output.
      at = found + part.size();
    }
  }
}

}  // namespace
