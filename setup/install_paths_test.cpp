/*
 * Runs the path table functions against a SetupTestHost, which stands in for the DOS drives, takes
 * the operator's keys as text and collects the screen output in transcript. The fixture fills
 * pathTable from the start directory C:\BBS before each of its tests. A test then changes entries
 * if it needs to, hands the call to host.run together with the keys, and compares the exit code,
 * the directories on the host, the transcript and the entries left in the table. The table is
 * passed by reference, so what a call stores in it can be read after the run.
 */
#include "setup/install_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup/setup_test_host.h"
#include "testsupport/param_names.h"

namespace {

namespace fs = std::filesystem;

const std::string BULLET = "\xC2\xBB";  // 0xAF as the transcript shows it

// Defaults of the start directory C:\BBS.
class PathTableInBbs : public testing::Test {
 protected:
  void SetUp() override {
    // Entry 0 has to be set first, because setDefaultPaths builds the other eight from it.
    pathTable[START_PATH] = "C:\\BBS";
    setDefaultPaths(pathTable);
  }

  bool directoryExists(const std::string& relativeToStart) const {
    return fs::is_directory(host.startFile(relativeToStart));
  }
  void createDirectories() { createInstallDirectories(pathTable); }
  void prompt() { promptForPaths(pathTable); }

  SetupTestHost host;
  PathTable pathTable;
};

TEST(SetDefaultPaths, AppendsEachDirectoryToTheStartDirectory) {
  PathTable pathTable;
  pathTable[START_PATH] = "C:\\BBS";
  setDefaultPaths(pathTable);
  // Comparing the whole array in index order also shows that entry 0 keeps its form without a
  // trailing backslash.
  EXPECT_EQ((PathTable{"C:\\BBS", "C:\\BBS\\DATA\\", "C:\\BBS\\MSGS\\", "C:\\BBS\\MENUS\\",
                       "C:\\BBS\\TFILES\\", "C:\\BBS\\ANSI\\", "C:\\BBS\\TRAP\\", "C:\\BBS\\TEMP\\",
                       "C:\\BBS\\SWAP\\"}),
            pathTable);
}

TEST(SetDefaultPaths, DoublesTheBackslashOfARootStartDirectory) {
  PathTable pathTable;
  pathTable[START_PATH] = "C:\\";
  setDefaultPaths(pathTable);
  // Entry 0 brings one backslash and "\DATA\" another, so "C:\" becomes "C:\\DATA\". Both the
  // first and the last default are checked.
  EXPECT_EQ("C:\\\\DATA\\", pathTable[DATA_PATH]);
  EXPECT_EQ("C:\\\\SWAP\\", pathTable[SWAP_PATH]);
}

TEST_F(PathTableInBbs, CreateInstallDirectoriesMakesEveryDirectory) {
  ASSERT_EQ(0, host.run([&] { createDirectories(); }));
  // Fourteen directories: the eight of the table, FILES with its two, and three below TEMP. A
  // parent has to come before its children, since a creation makes one level at a time.
  for (const char* directory : {"DATA", "MSGS", "MENUS", "TFILES", "ANSI", "TRAP", "TEMP", "SWAP",
                                "FILES", "FILES/SYSOP", "FILES/MISC", "TEMP/1", "TEMP/2", "TEMP/3"})
    EXPECT_TRUE(directoryExists(directory)) << directory;
  // The whole output is compared, so a question or an error line would show. Ten lines stand for
  // fourteen directories, because FILES and the TEMP numbers get one line per group. Paths appear
  // without their trailing backslash, and DATA and ANSI are labelled GFILES and AFILES.
  EXPECT_EQ(BULLET + " GFILES path (\"C:\\BBS\\DATA\")\n" +         //
                BULLET + " MSGS path (\"C:\\BBS\\MSGS\")\n" +       //
                BULLET + " MENUS path (\"C:\\BBS\\MENUS\")\n" +     //
                BULLET + " TFILES path (\"C:\\BBS\\TFILES\")\n" +   //
                BULLET + " AFILES path (\"C:\\BBS\\ANSI\")\n" +     //
                BULLET + " TRAP path (\"C:\\BBS\\TRAP\")\n" +       //
                BULLET + " TEMP path (\"C:\\BBS\\TEMP\")\n" +       //
                BULLET + " SWAP path (\"C:\\BBS\\SWAP\")\n" +       //
                BULLET + " Creating SYSOP and MISC file paths\n" +  //
                BULLET + " Creating TEMP 1, 2, and 3 file paths\n",
            host.transcript);
  // Each default keeps its one trailing backslash.
  EXPECT_EQ("C:\\BBS\\DATA\\", pathTable[DATA_PATH]);
  EXPECT_EQ("C:\\BBS\\SWAP\\", pathTable[SWAP_PATH]);
}

TEST_F(PathTableInBbs, TypedPathsAreCreatedExpandedAndStoredWithOneBackslash) {
  // Four typed forms: another drive without a trailing backslash, a relative name, one trailing
  // backslash, and lower case with three of them.
  pathTable[MSGS_PATH] = "D:\\MSGS";
  pathTable[ANSI_PATH] = "work";
  pathTable[TEMP_PATH] = "C:\\T\\";
  pathTable[SWAP_PATH] = "d:\\swap\\\\\\";
  ASSERT_EQ(0, host.run([&] { createDirectories(); }));

  EXPECT_TRUE(fs::is_directory(host.dRoot + "/MSGS"));
  EXPECT_TRUE(directoryExists("WORK"));
  // The numbered directories follow the typed TEMP entry, so they lie in C:\T and not in
  // C:\BBS\TEMP.
  for (const char* sub : {"T/1", "T/2", "T/3"})
    EXPECT_TRUE(fs::is_directory(host.cRoot + "/" + sub));
  EXPECT_TRUE(fs::is_directory(host.dRoot + "/SWAP"));

  // Just the end of an entry is changed. "work" stays relative and "d:\swap" stays in lower case,
  // while the directories made and the lines shown use the expanded upper-case path.
  EXPECT_EQ("D:\\MSGS\\", pathTable[MSGS_PATH]);
  EXPECT_EQ("work\\", pathTable[ANSI_PATH]);
  EXPECT_EQ("C:\\T\\", pathTable[TEMP_PATH]);
  EXPECT_EQ("d:\\swap\\", pathTable[SWAP_PATH]);
  EXPECT_NE(std::string::npos, host.transcript.find("MSGS path (\"D:\\MSGS\")\n"));
  EXPECT_NE(std::string::npos, host.transcript.find("AFILES path (\"C:\\BBS\\WORK\")\n"));
  EXPECT_NE(std::string::npos, host.transcript.find("SWAP path (\"D:\\SWAP\")\n"));
}

TEST(CreateInstallDirectories, ARootStartDirectoryTakesTheDoubledBackslash) {
  SetupTestHost root("");
  PathTable pathTable;
  pathTable[START_PATH] = "C:\\";
  setDefaultPaths(pathTable);
  ASSERT_EQ(0, root.run([&] { createInstallDirectories(pathTable); }));
  EXPECT_TRUE(fs::is_directory(root.cRoot + "/DATA"));
  EXPECT_TRUE(fs::is_directory(root.cRoot + "/TEMP/3"));
  // The doubled backslash stays in both the text and the table, yet the directory made is plain
  // DATA in the root of the drive.
  EXPECT_NE(std::string::npos, root.transcript.find("GFILES path (\"C:\\\\DATA\")\n"));
  EXPECT_EQ("C:\\\\DATA\\", pathTable[DATA_PATH]);
}

TEST_F(PathTableInBbs, YesAfterAFailedCreationGoesOn) {
  ASSERT_EQ(0, host.run([&] { createDirectories(); }));
  // A second run finds every directory there: each one fails.
  ASSERT_EQ(0, host.run([&] { createDirectories(); }, std::string(14, 'y')));
  EXPECT_NE(std::string::npos,
            host.transcript.find(BULLET + " GFILES path (\"C:\\BBS\\DATA\")\n\n" + BULLET +
                                 " Error creating directory \"C:\\BBS\\DATA\"\n"
                                 "Continue anyway? [No] Yes\n" +
                                 BULLET + " MSGS path"));
  // Counts one question for each directory: 8 from the table, 3 for FILES and 3 for TEMP make 14,
  // the number of 'y' keys given. A single key answers, without Enter.
  size_t questions = 0;
  for (size_t at = host.transcript.find("Continue anyway?"); at != std::string::npos;
       at = host.transcript.find("Continue anyway?", at + 1))
    ++questions;
  EXPECT_EQ(14u, questions);
  EXPECT_NE(std::string::npos, host.transcript.find("\"C:\\BBS\\TEMP\\3\"\nContinue anyway?"));
  EXPECT_EQ("C:\\BBS\\DATA\\", pathTable[DATA_PATH]);
}

class RefusingToGoOn : public PathTableInBbs, public testing::WithParamInterface<const char*> {};

TEST_P(RefusingToGoOn, EndsTheProgramWithExitCodeOne) {
  // With MSGS there beforehand, DATA is made, MSGS fails and the refusal ends the run before MENUS
  // is reached.
  makeDirectories(host.startFile("MSGS"));
  EXPECT_EQ(1, host.run([&] { createDirectories(); }, GetParam()));
  EXPECT_TRUE(directoryExists("DATA"));
  EXPECT_FALSE(directoryExists("MENUS"));
  const std::string tail =
      " Error creating directory \"C:\\BBS\\MSGS\"\nContinue anyway? [No] No\n";
  // Without this check a shorter transcript would make the unsigned subtraction below wrap round,
  // and substr would throw instead of the test reporting a failure.
  ASSERT_GE(host.transcript.size(), tail.size());
  EXPECT_EQ(tail, host.transcript.substr(host.transcript.size() - tail.size()));
}

// Enter takes the No shown in brackets. In the last case 'x' and '?' are passed over without an
// echo, so the tail of the transcript is the same for all four.
INSTANTIATE_TEST_SUITE_P(Answers, RefusingToGoOn, testing::Values("n", "N", "\r", "x?\r"),
                         ReadableParamName());

TEST_F(PathTableInBbs, AMissingParentFailsAndYesLeavesTheDirectoryMissing) {
  // C:\NEW does not exist and is not made on the way, so this creation fails. One 'y' is enough
  // because the other thirteen succeed.
  pathTable[DATA_PATH] = "C:\\NEW\\DATA";
  ASSERT_EQ(0, host.run([&] { createDirectories(); }, "y"));
  EXPECT_NE(std::string::npos,
            host.transcript.find(
                "Error creating directory \"C:\\NEW\\DATA\"\nContinue anyway? [No] Yes"));
  EXPECT_FALSE(fs::exists(host.cRoot + "/NEW"));
  EXPECT_EQ("C:\\NEW\\DATA\\", pathTable[DATA_PATH]);
  EXPECT_TRUE(directoryExists("MSGS"));
}

TEST_F(PathTableInBbs, AnEmptyEntryNamesTheStartDirectoryAndBecomesTheRoot) {
  // Dropping the trailing backslashes of "\\\" leaves nothing, so both entries expand to the start
  // directory. That exists already, hence two failures and two 'y' keys. Adding the one backslash
  // then leaves "\" in the table.
  pathTable[TRAP_PATH] = "";
  pathTable[SWAP_PATH] = "\\\\\\";
  ASSERT_EQ(0, host.run([&] { createDirectories(); }, "yy"));
  EXPECT_NE(std::string::npos, host.transcript.find("TRAP path (\"C:\\BBS\\\")\n\n" + BULLET +
                                                    " Error creating directory \"C:\\BBS\\\""));
  EXPECT_NE(std::string::npos, host.transcript.find("SWAP path (\"C:\\BBS\\\")"));
  EXPECT_EQ("\\", pathTable[TRAP_PATH]);
  EXPECT_EQ("\\", pathTable[SWAP_PATH]);
}

TEST(MakeDirectory, DropsTrailingBackslashesAndSaysNothingOnSuccess) {
  SetupTestHost host;
  bool made = false;
  ASSERT_EQ(0, host.run([&] { made = makeDirectory("sub\\\\"); }));
  EXPECT_TRUE(made);
  EXPECT_TRUE(fs::is_directory(host.startFile("SUB")));
  EXPECT_EQ("", host.transcript);
}

TEST(MakeDirectory, AFileOfThatNameFails) {
  SetupTestHost host;
  writeFileText(host.startFile("THING"), "x");
  bool made = true;
  // A refusal here makes the function return false and the run still ends with 0; exit code 1
  // comes from createInstallDirectories. The flag starts as true so that false has to come from
  // the call.
  ASSERT_EQ(0, host.run([&] { made = makeDirectory("thing"); }, "\r"));
  EXPECT_FALSE(made);
  EXPECT_EQ(
      "\n" + BULLET + " Error creating directory \"C:\\BBS\\THING\"\nContinue anyway? [No] No\n",
      host.transcript);
}

TEST_F(PathTableInBbs, PromptForPathsAsksForEachPathInAField) {
  // End arrives as an extended key, a zero byte followed by its scan code. The zero needs the
  // counted constructor, as a string made from a plain literal would stop at it.
  const std::string end = std::string(1, '\0') + "\x4F";
  const std::string keys =
      "\r"          // DATA kept
      "D:\\MSGS\r"  // MSGS typed over the default
      "x\x1b"       // MENUS: Esc keeps it
      "\r\r\r" +    // TFILES, ANSI, TRAP
      end +
      "\b\b\b\b\bTMP\r" +  // TEMP: "TEMP\\" retyped
      "   \r";             // SWAP: blanks only
  // For TEMP, End goes behind the shown "C:\BBS\TEMP\", five backspaces remove "TEMP\" and the
  // typed "TMP" gives "C:\BBS\TMP". No backslash is added at this stage.
  ASSERT_EQ(0, host.run([&] { prompt(); }, keys));
  EXPECT_EQ("C:\\BBS\\DATA\\", pathTable[DATA_PATH]);
  EXPECT_EQ("D:\\MSGS", pathTable[MSGS_PATH]);
  EXPECT_EQ("C:\\BBS\\MENUS\\", pathTable[MENUS_PATH]);
  EXPECT_EQ("C:\\BBS\\TFILES\\", pathTable[TFILES_PATH]);
  EXPECT_EQ("C:\\BBS\\TMP", pathTable[TEMP_PATH]);
  EXPECT_EQ("", pathTable[SWAP_PATH]);

  const std::string& out = host.transcript;
  EXPECT_EQ(0u, out.find("\nYou will now be prompted several times for names of directories\n"
                         "that will be used by Talvenor.  Each directory will be created\n"
                         "and the appropriate files will be moved there-in, if this is a new\n"
                         "system.\n\n"
                         "DATA pathname.  This is the directory where the Talvenor data\n"
                         "files and miscellaneous Talvenor text files will be located.\n\n"
                         "DATA pathname: C:\\BBS\\DATA\\\n\n"
                         "MSGS pathname.  This directory should contain all the message\n"));
  EXPECT_NE(std::string::npos, out.find("MSGS pathname: D:\\MSGS\n\n"));
  EXPECT_NE(std::string::npos, out.find("\"text file section\" text files will be located in.\n"));
  EXPECT_NE(std::string::npos, out.find("TEMP pathname: C:\\BBS\\TMP\n\n"));
  EXPECT_NE(std::string::npos, out.find("swap to EMS memory).\n\nSWAP pathname:\n\n"));
}

TEST_F(PathTableInBbs, ALongDefaultIsCutByEnterAndKeptByEsc) {
  // The start directory has 3 + 60 = 63 characters and "\DATA\" adds 6, so the default of 69 is
  // longer than the field of 60. Enter stores the 60 characters the field holds, Esc leaves the
  // entry alone.
  pathTable[START_PATH] = "C:\\" + std::string(60, 'B');
  setDefaultPaths(pathTable);
  const std::string data = pathTable[DATA_PATH];
  const std::string msgs = pathTable[MSGS_PATH];
  ASSERT_EQ(0, host.run([&] { prompt(); }, "\r\x1b\r\r\r\r\r\r"));
  EXPECT_EQ(data.substr(0, 60), pathTable[DATA_PATH]);
  EXPECT_EQ(msgs, pathTable[MSGS_PATH]);
}

}  // namespace
