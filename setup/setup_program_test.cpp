// SETUP run the way a sysop runs it: in the directory that becomes the BBS
// home (C:\BBS on a drive mapped to a scratch directory), keys on standard
// input, the transcript of its screens on standard output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

namespace fs = std::filesystem;

// The files a BBS package ships next to SETUP, each with its own bytes.
const std::vector<std::string> SHIPPED_FILES = {
    "protocol.dat", "lngdesc.dat", "FILETEST.DOC", "email.brd", "email.mix",
    "general.brd",  "general.mix", "WELCOME.ANS",  "LOGON.INF", "NEWS.MSG",
    "STRINGS.TXT",  "COLORS.CFG",  "MAIN.MNU",     "FILES.MNU"};

// Where a full installation leaves each file, relative to the start
// directory, with its size.
struct Placed {
  std::string path;
  size_t size;
};
// One entry for each of the fifteen installation writers. All but TALVENOR.DAT are written into
// the start directory first and moved afterwards, so a right place here proves both steps.
const std::vector<Placed> WRITTEN_FILES = {
    {"TALVENOR.DAT", 5721},     {"DATA/modem.dat", 246},    {"DATA/string.dat", 236},
    {"DATA/fidonet.dat", 2048}, {"DATA/user.lst", 1622},    {"DATA/names.lst", 78},
    {"DATA/macro.lst", 964},    {"DATA/boards.dat", 256},   {"DATA/uploads.dat", 474},
    {"DATA/zlog.dat", 90},      {"DATA/events.dat", 126},   {"DATA/laston.dat", 720},
    {"DATA/voting.dat", 10240}, {"DATA/shortmsg.dat", 163}, {"DATA/misc.DIR", 146},
};
// Has to name the same fourteen files as SHIPPED_FILES. A name added just there would be copied
// into the test directory without its destination and contents being checked.
const std::vector<std::pair<std::string, std::string>> SHIPPED_PLACES = {
    {"protocol.dat", "DATA"}, {"lngdesc.dat", "DATA"}, {"FILETEST.DOC", "FILES/SYSOP"},
    {"email.brd", "MSGS"},    {"email.mix", "MSGS"},   {"general.brd", "MSGS"},
    {"general.mix", "MSGS"},  {"WELCOME.ANS", "ANSI"}, {"LOGON.INF", "ANSI"},
    {"NEWS.MSG", "ANSI"},     {"STRINGS.TXT", "ANSI"}, {"COLORS.CFG", "ANSI"},
    {"MAIN.MNU", "MENUS"},    {"FILES.MNU", "MENUS"}};

// Reads a string stored as a length byte followed by its characters. For "C:\BBS\DATA\" at offset
// 0, byte 0 holds 12 and the text is bytes 1 to 12. The caller has to make sure that the offset
// and the text lie inside the bytes.
std::string pascalString(const Bytes& bytes, size_t offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset + 1, bytes[offset]);
}

// The transcript's lines, trailing blanks and CRs dropped.
std::vector<std::string> linesOf(const std::string& text) {
  // "a \r\n\nb" gives "a", an empty line and "b". Blank lines are kept, since the tests count on
  // them to separate parts of a screen.
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A last piece without a newline still counts as a line, as it stands; an empty rest adds
  // nothing.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Each expected line appears, in this order, as a line of the transcript.
void expectLinesInOrder(const std::string& transcript, const std::vector<std::string>& expected) {
  std::vector<std::string> lines = linesOf(transcript);
  // First line not used up yet. Each wanted line takes its first match from here on, so other
  // lines may lie between two matches and an empty string matches the next blank line, however far
  // away.
  size_t at = 0;
  for (const std::string& want : expected) {
    size_t found = at;
    while (found < lines.size() && lines[found] != want) ++found;
    if (found == lines.size()) {
      ADD_FAILURE() << "line not found after line " << at << ": \"" << want
                    << "\"\n--- transcript:\n"
                    << transcript;
      // Stops at the first missing line, because the later ones would be searched for from a
      // position that means nothing.
      return;
    }
    // Going past the match makes a line that is listed twice appear twice in the transcript.
    at = found + 1;
  }
}

// The piece is a string because a rule character such as U+2500 takes three bytes in UTF-8, which
// the fill constructor of std::string cannot repeat.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A section heading as the transcript shows it: the rule ends in column 79.
std::string heading(const std::string& title) {
  // The 6 covers the two leading rule characters, "< " and " >". For "Moving menu files into MENUS
  // directory", 38 characters long, 79 - 6 - 38 = 35 rule characters follow, and 2 + 2 + 38 + 2 +
  // 35 = 79.
  return repeat("\u2500", 2) + "< " + title + " >" +
         repeat("\u2500", 79 - 6 - static_cast<int>(title.size()));
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Gives each test its own scratch directory that acts as drive C, with BBS in it as the start
// directory. Runs within one test share it, so a second run finds what the first one left.
class SetupRun : public ::testing::Test {
 protected:
  // The body runs after the members are built, so home() can use scratch although it is declared
  // last.
  SetupRun() { makeDirectories(home()); }

  std::string home() const { return scratch.file("BBS"); }
  std::string at(const std::string& relative) const { return home() + "/" + relative; }

  // Starts the real setup program with the whole key sequence on standard input. It checks nothing
  // itself; the caller compares the exit code, both outputs and the files.
  BinaryResult run(const std::string& keys) {
    BinaryRun run;
    run.program = "setup";
    run.directory = home();
    run.stdinText = keys;
    run.env = {{"TALVENOR_DRIVES", "C=" + scratch.path()}};
    return runBinary(run);
  }

  // Each file carries its own name as text, so two files that changed places would be noticed.
  void shipPackage() {
    for (const std::string& name : SHIPPED_FILES)
      writeFileText(at(name), "shipped " + name + "\r\n");
  }

  ScratchDir scratch;
};

// Main menu 1, Enter at "Do you want to enter the BBS sub-directory
// names? [No] ".
const std::string INSTALL_WITH_DEFAULT_PATHS = "1\r";

TEST_F(SetupRun, FullInstallationPutsEveryFileInItsDirectory) {
  shipPackage();
  // A shipped file keeps its date and time when it moves.
  struct timespec times[2] = {{0, UTIME_OMIT}, {812345678, 0}};
  // UTIME_OMIT leaves the access time alone; the second entry sets the modification time that is
  // compared after the move.
  ASSERT_EQ(utimensat(AT_FDCWD, at("general.brd").c_str(), times, 0), 0);

  BinaryResult result = run(INSTALL_WITH_DEFAULT_PATHS);
  // Nothing below makes sense after a failed run, so this stops the test and prints what the
  // program wrote.
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  for (const Placed& file : WRITTEN_FILES) {
    ASSERT_TRUE(fileExists(at(file.path))) << file.path;
    EXPECT_EQ(readFileBytes(at(file.path)).size(), file.size) << file.path;
  }
  for (const auto& [name, directory] : SHIPPED_PLACES) {
    std::string placed = at(directory + "/" + name);
    ASSERT_TRUE(fileExists(placed)) << placed;
    EXPECT_EQ(readFileText(placed), "shipped " + name + "\r\n") << placed;
  }
  struct stat moved {};
  ASSERT_EQ(stat(at("MSGS/general.brd").c_str(), &moved), 0);
  EXPECT_EQ(moved.st_mtim.tv_sec, 812345678);

  // The start directory keeps TALVENOR.DAT and the new directories only.
  std::vector<std::string> left;
  // The order of a directory iterator is unspecified, hence the sort before the comparison.
  for (const auto& entry : fs::directory_iterator(home())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // The full listing proves that no data file, shipped file or temporary file is left behind next
  // to the ten expected entries.
  EXPECT_EQ(left, (std::vector<std::string>{"ANSI", "DATA", "FILES", "MENUS", "MSGS", "SWAP",
                                            "TALVENOR.DAT", "TEMP", "TFILES", "TRAP"}));
  for (const char* directory : {"FILES/MISC", "TEMP/1", "TEMP/2", "TEMP/3"})
    EXPECT_TRUE(fs::is_directory(at(directory))) << directory;

  // The paths after their directories were made: each with one backslash.
  Bytes config = readFileBytes(at("TALVENOR.DAT"));
  // The first seven paths lie 80 bytes apart, in another order than in the path table: DATA, ANSI,
  // MENUS, TRAP, MSGS, TFILES, TEMP. SWAP is stored far behind them at 5522.
  EXPECT_EQ(pascalString(config, 0), "C:\\BBS\\DATA\\");
  EXPECT_EQ(pascalString(config, 80), "C:\\BBS\\ANSI\\");
  EXPECT_EQ(pascalString(config, 160), "C:\\BBS\\MENUS\\");
  EXPECT_EQ(pascalString(config, 240), "C:\\BBS\\TRAP\\");
  EXPECT_EQ(pascalString(config, 320), "C:\\BBS\\MSGS\\");
  EXPECT_EQ(pascalString(config, 400), "C:\\BBS\\TFILES\\");
  EXPECT_EQ(pascalString(config, 480), "C:\\BBS\\TEMP\\");
  EXPECT_EQ(pascalString(config, 5522), "C:\\BBS\\SWAP\\");
  EXPECT_EQ(pascalString(config, 560), "Talvenor BBS");

  // Spot bytes of the default files.
  Bytes boards = readFileBytes(at("DATA/boards.dat"));
  // The message area received its path from the table after the directories were made, so it ends
  // in a backslash too.
  EXPECT_EQ(pascalString(boards, 54), "C:\\BBS\\MSGS\\");
  Bytes uploads = readFileBytes(at("DATA/uploads.dat"));
  EXPECT_EQ(pascalString(uploads, 54), "C:\\BBS\\FILES\\SYSOP\\");
  // uploads.dat holds two records of 237 bytes, 474 together, and the path lies at offset 54 of
  // each. For the second record that is byte 291.
  EXPECT_EQ(pascalString(uploads, 237 + 54), "C:\\BBS\\FILES\\MISC\\");
  Bytes strings = readFileBytes(at("DATA/string.dat"));
  EXPECT_EQ(strings[0], 0xE1);
  EXPECT_EQ(strings[1], 22);
  EXPECT_EQ(strings[185], 6);
  Bytes users = readFileBytes(at("DATA/user.lst"));
  // Two user records of 811 bytes make up the 1622 of the file, and both start out the same.
  EXPECT_EQ(users.substr(0, 811), users.substr(811));
  EXPECT_EQ(users.substr(294, 7), (Bytes{0x00, 0xE8, 0xF5, 0xFE, 0xFF, 0xFF, 0x07}));
  EXPECT_EQ(readFileBytes(at("DATA/modem.dat")).substr(0, 4), (Bytes{0x00, 0xC2, 0x01, 0x00}));
  Bytes days = readFileBytes(at("DATA/zlog.dat"));
  // A fixed date of the default file, not the date of the run, which is 02/05/96 under the test
  // clock.
  EXPECT_EQ(pascalString(days, 0), "09/08/93");
  EXPECT_EQ(days[45], 0);
  // The empty files still have their full length, filled with zero bytes.
  EXPECT_EQ(readFileBytes(at("DATA/macro.lst")), Bytes(964, 0));
  EXPECT_EQ(readFileBytes(at("DATA/misc.DIR")), Bytes(146, 0));

  // Follows the run from the menu to the closing notes. The line "Working" shows 16 dots, one
  // written with the word and one after each of the 15 writers. The moves into DATA come in their
  // own order, which differs from the order of writing. Not each moved file is listed: of the four
  // message files just two appear.
  expectLinesInOrder(result.out,
                     {"1 - Create a new Talvenor System (directories, files, etc.)",
                      "2 - Create a NEW generic TALVENOR.DAT file.",
                      "3 - Recreate A specific datafile",
                      "4 - Quit startup program.",
                      "",
                      "Selection: 1",
                      "",
                      "Talvenor has already assumed the defualt paths for the BBS:",
                      "C:\\BBS\\DATA\\",
                      "C:\\BBS\\MSGS\\",
                      "C:\\BBS\\MENUS\\",
                      "C:\\BBS\\TFILES\\",
                      "C:\\BBS\\ANSI\\",
                      "C:\\BBS\\TRAP\\",
                      "C:\\BBS\\TEMP\\",
                      "C:\\BBS\\SWAP\\",
                      "",
                      "However, you can change these right now before the install begins.",
                      "Do you want to enter the BBS sub-directory names? [No] No",
                      " Creating Talvenor paths and data files",
                      repeat("\u2500", 80),
                      "\u00bb GFILES path (\"C:\\BBS\\DATA\")",
                      "\u00bb MSGS path (\"C:\\BBS\\MSGS\")",
                      "\u00bb MENUS path (\"C:\\BBS\\MENUS\")",
                      "\u00bb TFILES path (\"C:\\BBS\\TFILES\")",
                      "\u00bb AFILES path (\"C:\\BBS\\ANSI\")",
                      "\u00bb TRAP path (\"C:\\BBS\\TRAP\")",
                      "\u00bb TEMP path (\"C:\\BBS\\TEMP\")",
                      "\u00bb SWAP path (\"C:\\BBS\\SWAP\")",
                      "\u00bb Creating SYSOP and MISC file paths",
                      "\u00bb Creating TEMP 1, 2, and 3 file paths",
                      "Working ................",
                      "",
                      heading("Moving data files into DATA directory"),
                      "\u00bb user.lst \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb names.lst \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb macro.lst \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb boards.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb events.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb fidonet.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb laston.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb modem.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb protocol.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb shortmsg.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb string.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb uploads.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb lngdesc.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb voting.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb zlog.dat \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb misc.DIR \u25ba C:\\BBS\\DATA\\ \u25c4",
                      "\u00bb FILETEST.DOC \u25ba C:\\BBS\\FILES\\SYSOP\\ \u25c4",
                      heading("Moving message files into MSGS directory"),
                      "\u00bb email.brd \u25ba C:\\BBS\\MSGS\\ \u25c4",
                      "\u00bb general.mix \u25ba C:\\BBS\\MSGS\\ \u25c4",
                      heading("Moving text files into AFILES directory"),
                      "\u00bb WELCOME.ANS \u25ba C:\\BBS\\ANSI\\ \u25c4",
                      "\u00bb LOGON.INF \u25ba C:\\BBS\\ANSI\\ \u25c4",
                      "\u00bb NEWS.MSG \u25ba C:\\BBS\\ANSI\\ \u25c4",
                      "\u00bb STRINGS.TXT \u25ba C:\\BBS\\ANSI\\ \u25c4",
                      heading("Moving color configuration files into AFILES directory"),
                      "\u00bb COLORS.CFG \u25ba C:\\BBS\\ANSI\\ \u25c4",
                      heading("Moving menu files into MENUS directory"),
                      "\u00bb FILES.MNU \u25ba C:\\BBS\\MENUS\\ \u25c4",
                      "\u00bb MAIN.MNU \u25ba C:\\BBS\\MENUS\\ \u25c4",
                      "",
                      "\u00bb Talvenor BBS installed and initialized successfully!",
                      "\u00bb NOTE: Remember to modify STRINGS.TXT, run PHRASER.EXE",
                      "\u00bb       and move STRINGS.DAT to data dir!",
                      "\u00bb Type TALVENOR -L to start the BBS in local mode.",
                      "",
                      "",
                      "\u00bb Sorry about having to move the file but this is a beta!<g>",
                      ""});
  // The ordered search passes over lines it does not expect, so a failed move has to be looked for
  // separately.
  EXPECT_FALSE(contains(result.out, "Move failed"));
}

// The run's own date and time (the fixed clock 1996-02-05 13:45:30) and the
// records handed from one writer to the next, as they arrive in DATA.
TEST_F(SetupRun, FullInstallationDatesItsFilesAndCarriesTheOriginIntoTheMessageArea) {
  // The package is not laid out here, and the installation still ends with exit code 0 without the
  // shipped files.
  BinaryResult result = run(INSTALL_WITH_DEFAULT_PATHS);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  const std::string text = "Talvenor system initialized on 02/05/96 at 13:45:30.";
  // Builds the whole expected file: zeros, the length 52 in byte 0, the text from byte 1, and a 1
  // in byte 161. The replacement is as long as what it replaces, so the size stays 163.
  Bytes shortMessage(163, 0);
  shortMessage[0] = 52;
  shortMessage.replace(1, text.size(), bytesOf(text));
  shortMessage[161] = 1;
  EXPECT_EQ(readFileBytes(at("DATA/shortmsg.dat")), shortMessage);

  Bytes config = readFileBytes(at("TALVENOR.DAT"));
  EXPECT_EQ(pascalString(config, 772), "02/05/96");
  EXPECT_EQ(pascalString(config, 5455), "02/05/96");
  Bytes users = readFileBytes(at("DATA/user.lst"));
  // The first of these three dates keeps its zero form; the other two are taken from the clock.
  EXPECT_EQ(pascalString(users, 108), "00/00/00");
  EXPECT_EQ(pascalString(users, 117), "02/05/96");
  EXPECT_EQ(pascalString(users, 128), "02/05/96");

  // The origin text passes from the main configuration's run into the network record and from
  // there into the message area, so both files have to show the same words.
  const std::string origin = "Talvenor BBS (000-000-0000)";
  Bytes network = readFileBytes(at("DATA/fidonet.dat"));
  EXPECT_EQ(pascalString(network, 8), origin);
  EXPECT_EQ(network.substr(59, 11), (Bytes{1, 3, 9, 5, 1, 1, 0, 1, 1, 1, 1}));
  Bytes boards = readFileBytes(at("DATA/boards.dat"));
  EXPECT_EQ(pascalString(boards, 190), origin);
  // These are the first four of the eleven bytes checked in the network record. In both files they
  // start 51 bytes after the origin text: 59 - 8 and 241 - 190.
  EXPECT_EQ(boards.substr(241, 4), (Bytes{1, 3, 9, 5}));
}

TEST_F(SetupRun, KeysOtherThanTheMenuChoicesAreIgnoredWithoutEcho) {
  // The sequence Esc [ A is what a terminal sends for the cursor-up key. None of the keys before
  // the 4 may choose a line or appear behind the prompt.
  BinaryResult result = run("x9 0\x1b[A4");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  expectLinesInOrder(result.out, {"Selection: 4", ""});
  EXPECT_FALSE(contains(result.out, "Selection: x"));
  EXPECT_FALSE(fileExists(at("TALVENOR.DAT")));
}

TEST_F(SetupRun, QuitWritesNothing) {
  BinaryResult result = run("4");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  expectLinesInOrder(result.out,
                     {"Selection: 4", "", "Talvenor BBS Setup  Version 1.00  by Halden Works"});
  // The start directory was empty before the run, so any file written on the way would show here.
  EXPECT_TRUE(fs::is_empty(home()));
}

TEST_F(SetupRun, InputEndingAtAMenuStopsWithExitCode255) {
  // The menu keeps reading until a wanted key arrives, so running out of input has to end the
  // program from below that loop. The exit code and a message on standard error tell it apart from
  // an ordinary quit.
  BinaryResult result = run("");
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_FALSE(result.err.empty());
}

// One way into the warning: the name of the test case, the menu key that leads there, and the
// sentence that this key makes the warning show.
struct WarningCase {
  const char* name;
  std::string keys;
  const char* consequence;
};

class ExistingConfigWarning : public SetupRun, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(ExistingConfigWarning, ProceedAnsweredWithEnterLeavesEverythingAsItWas) {
  const WarningCase& c = GetParam();
  // These 22 bytes are no valid configuration, but the check just opens the file for reading and
  // writing, so they are enough to bring up the warning.
  writeFileText(at("TALVENOR.DAT"), "an older configuration");
  BinaryResult result = run(c.keys + "\r");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The whole transcript: no row of the title image (drawn straight into
  // video memory) and no blank line of it between the menu and the warning.
  EXPECT_EQ(result.out,
            "1 - Create a new Talvenor System (directories, files, etc.)\n"
            "2 - Create a NEW generic TALVENOR.DAT file.\n"
            "3 - Recreate A specific datafile\n"
            "4 - Quit startup program.\n"
            "\n"
            "Selection: " +
                c.keys +
                "\n"
                "\n"
                "- WARNING - \"TALVENOR.DAT\" file already exists...\n"
                "Talvenor has probably been set up!\n" +
                c.consequence +
                "\n"
                "\n"
                "Proceed? [No] No\n");
  EXPECT_EQ(readFileText(at("TALVENOR.DAT")), "an older configuration");
  // The warning comes before the paths are shown and before anything is created, so a refusal
  // leaves neither directories nor the list of default paths behind.
  EXPECT_FALSE(fs::exists(at("DATA")));
  EXPECT_FALSE(contains(result.out, "Talvenor has already assumed"));
}

INSTANTIATE_TEST_SUITE_P(
    BothChoices, ExistingConfigWarning,
    ::testing::Values(
        WarningCase{"NewSystem", "1",
                    "If you proceed, *ALL DATA FILES* will be erased and reinitalized!"},
        WarningCase{"NewConfig", "2", "If you proceed, the TALVENOR.DAT file will be destroyed!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupRun, ProceedAnsweredYesReplacesTheConfiguration) {
  writeFileText(at("TALVENOR.DAT"), "an older configuration");
  // Choice 2, Yes to the warning, Yes to the default paths.
  BinaryResult result = run("2yY");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  expectLinesInOrder(
      result.out, {"Proceed? [No] Yes", "",
                   "Talvenor has already assumed the defualt paths for the BBS:", "C:\\BBS\\DATA\\",
                   "", "Assume these defualt paths for the BBS? [No] Yes", "",
                   "\u00bb TALVENOR.DAT has been created.", ""});
  Bytes config = readFileBytes(at("TALVENOR.DAT"));
  // The size has to be right before the string at offset 5522 is read.
  ASSERT_EQ(config.size(), 5721u);
  EXPECT_EQ(pascalString(config, 0), "C:\\BBS\\DATA\\");
  EXPECT_EQ(pascalString(config, 5522), "C:\\BBS\\SWAP\\");
  // This branch writes the configuration alone. The paths in it name directories that do not exist
  // yet.
  EXPECT_FALSE(fs::exists(at("DATA")));
}

TEST_F(SetupRun, ReadOnlyConfigurationCountsAsAbsentAndThenFailsToBeWritten) {
  writeFileText(at("TALVENOR.DAT"), "kept");
  chmod(at("TALVENOR.DAT").c_str(), 0444);
  // The file cannot be opened for writing, so no warning appears and the Enter in the keys goes to
  // the path question. With a warning shown, it would have answered No there instead.
  BinaryResult result = run(INSTALL_WITH_DEFAULT_PATHS);
  // Error 5 is the DOS code for access denied, and the run-time error passes it on as the exit
  // code.
  EXPECT_EQ(result.exitCode, 5) << result.out;
  EXPECT_FALSE(contains(result.out, "WARNING"));
  EXPECT_TRUE(contains(result.out, "Runtime error 005 at "));
  EXPECT_FALSE(contains(result.out, "installed and initialized"));
  EXPECT_EQ(readFileText(at("TALVENOR.DAT")), "kept");
  // The directories are made before the first file is written, so they are there although the run
  // failed.
  EXPECT_TRUE(fs::is_directory(at("DATA")));
}

TEST_F(SetupRun, RefusingToContinueAfterAFailedDirectoryEndsWithExitCode1) {
  makeDirectories(at("DATA"));
  // The first Enter keeps the default paths, the second takes the No of "Continue anyway?". DATA
  // is the first directory to be created, so neither MSGS nor the configuration comes into being.
  BinaryResult result = run(INSTALL_WITH_DEFAULT_PATHS + "\r");
  EXPECT_EQ(result.exitCode, 1) << result.out;
  expectLinesInOrder(result.out, {"\u00bb GFILES path (\"C:\\BBS\\DATA\")", "",
                                  "\u00bb Error creating directory \"C:\\BBS\\DATA\"",
                                  "Continue anyway? [No] No"});
  EXPECT_FALSE(fs::exists(at("MSGS")));
  EXPECT_FALSE(fileExists(at("TALVENOR.DAT")));
}

// The screen keeps the DOS program's words; standard error says why.
TEST_F(SetupRun, AFailedDirectoryGetsItsReasonOnStandardError) {
  struct Case {
    bool file;  // a file in the way, else a directory there already
    const char* reason;
  } cases[] = {{false, "a directory of that name exists already"},
               {true, "a file of that name is in the way"}};
  for (const Case& c : cases) {
    // Clears away what the round before put in the way, be it a directory or a file. The rest of
    // the home is still untouched, since each run ends at DATA.
    fs::remove_all(at("DATA"));
    if (c.file) {
      writeFileText(at("DATA"), "x");
    } else {
      makeDirectories(at("DATA"));
    }
    BinaryResult result = run(INSTALL_WITH_DEFAULT_PATHS + "\r");
    EXPECT_EQ(result.exitCode, 1) << result.out;
    // Compared as a whole: the DOS path as on the screen, the reason, and the place on the host
    // where the name was looked up.
    EXPECT_EQ("setup: Error creating directory \"C:\\BBS\\DATA\": " + std::string(c.reason) +
                  " (on the host " + at("DATA") + ")\n",
              result.err);
  }
}

TEST_F(SetupRun, SecondInstallationAnsweredYesThroughoutRewritesTheDefaults) {
  shipPackage();
  ASSERT_EQ(run(INSTALL_WITH_DEFAULT_PATHS).exitCode, 0);
  // Different contents in the user file make it visible that the second run replaces it. The old
  // text is far shorter than the 1622 bytes expected afterwards.
  writeFileText(at("DATA/user.lst"), "users of a running board");
  // Yes to the warning, No to the paths, then Yes for each of the fourteen
  // directories that are there already.
  BinaryResult result = run("1Y\r" + std::string(14, 'Y'));
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  expectLinesInOrder(
      result.out, {"- WARNING - \"TALVENOR.DAT\" file already exists...", "Proceed? [No] Yes",
                   "\u00bb Error creating directory \"C:\\BBS\\DATA\"", "Continue anyway? [No] Yes",
                   "\u00bb Error creating directory \"C:\\BBS\\TEMP\\3\"",
                   "Continue anyway? [No] Yes", "Working ................"});
  EXPECT_EQ(readFileBytes(at("DATA/user.lst")).size(), 1622u);
  EXPECT_EQ(readFileBytes(at("TALVENOR.DAT")).size(), 5721u);
  // The shipped files went the first time; now their moves fail.
  EXPECT_TRUE(contains(result.out, "**Move failed**"));
  // The message file of the first installation stays where it was, because the second run found
  // none in the start directory to move over it.
  EXPECT_TRUE(fileExists(at("MSGS/email.brd")));
}

TEST_F(SetupRun, NewConfigurationStoresTypedPathsAsTyped) {
  // Choice 2, Enter (No) at the default paths, then the eight fields: a
  // printable first key replaces the shown value, Esc keeps it.
  std::string keys = "2\r";
  // The fields come in the order DATA, MSGS, MENUS, TFILES, ANSI, TRAP, TEMP, SWAP, and each one
  // here ends with Enter or Esc. Drive D is not mapped in this run, which does not matter because
  // nothing is created.
  keys += "D:\\DATA\r";
  keys += "work\r";
  keys += "\x1b";  // MENUS stays the default
  keys += "C:\\BBS\\TF\\\r";
  keys += "  spaced  \r";
  keys += "\r";  // TRAP: Enter keeps the shown value
  keys += "T\r";
  keys += "C:\\SWAP\r";
  BinaryResult result = run(keys);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  expectLinesInOrder(result.out, {"Assume these defualt paths for the BBS? [No] No", "",
                                  "You will now be prompted several times for names of directories",
                                  "\u00bb TALVENOR.DAT has been created."});
  Bytes config = readFileBytes(at("TALVENOR.DAT"));
  ASSERT_EQ(config.size(), 5721u);
  // No backslash is added, as that is done when the directories are created. The offsets follow
  // the file, so the second field, MSGS, is found at 320.
  EXPECT_EQ(pascalString(config, 0), "D:\\DATA");
  EXPECT_EQ(pascalString(config, 320), "work");
  EXPECT_EQ(pascalString(config, 160), "C:\\BBS\\MENUS\\");
  EXPECT_EQ(pascalString(config, 400), "C:\\BBS\\TF\\");
  // The blanks in front are kept and those behind the text are dropped.
  EXPECT_EQ(pascalString(config, 80), "  spaced");
  EXPECT_EQ(pascalString(config, 240), "C:\\BBS\\TRAP\\");
  EXPECT_EQ(pascalString(config, 480), "T");
  EXPECT_EQ(pascalString(config, 5522), "C:\\SWAP");
  // Nothing is created or moved in this branch.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(home())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"TALVENOR.DAT"}));
}

TEST_F(SetupRun, StringDatBeforeAnyInstallationStaysInTheStartDirectory) {
  // Sub-menu keys 2 and 3 are ignored like any other.
  BinaryResult result = run("3231");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The file is written into the start directory first. Its move fails because C:\BBS\DATA does
  // not exist, so it stays there, and the run still ends with 0.
  expectLinesInOrder(
      result.out,
      {"Selection: 3", "1 - Create String.Dat", "2 - <unused>", "3 - <unused>", "4 - Quit", "",
       "Selection: 1", "\u00bb string.dat \u25ba C:\\BBS\\DATA\\ \u25c4", "\u00bb **Move failed**",
       "", "Talvenor BBS Setup  Version 1.00  by Halden Works"});
  EXPECT_EQ(readFileBytes(at("string.dat")).size(), 236u);
  EXPECT_FALSE(fs::exists(at("DATA")));
}

TEST_F(SetupRun, StringDatAfterAnInstallationMovesIntoData) {
  ASSERT_EQ(run(INSTALL_WITH_DEFAULT_PATHS).exitCode, 0);
  writeFileText(at("DATA/string.dat"), "edited");
  // Two keys are enough although TALVENOR.DAT exists: this choice branches off before the check
  // that leads to the warning.
  BinaryResult result = run("31");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(contains(result.out, "Move failed"));
  EXPECT_FALSE(fileExists(at("string.dat")));
  // The default size in place of the six characters of "edited" shows that the move replaced the
  // file already in DATA.
  EXPECT_EQ(readFileBytes(at("DATA/string.dat")).size(), 236u);
}

TEST_F(SetupRun, SubMenuQuitWritesNothing) {
  BinaryResult result = run("34");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // "Selection: 4" belongs to the sub-menu, as the main menu shows the 3 that led there.
  expectLinesInOrder(result.out,
                     {"Selection: 4", "Talvenor BBS Setup  Version 1.00  by Halden Works"});
  EXPECT_TRUE(fs::is_empty(home()));
}

}  // namespace

namespace {

TEST_F(SetupRun, TypedPathsOfANewSystemAreCreatedAndStoredWithOneBackslash) {
  // This directory becomes drive D and has to exist before the run, since the installer makes
  // D:\MSGS in it but not the root itself.
  makeDirectories(scratch.file("d"));
  // Yes to the path question; DATA typed with its backslash doubled, MSGS
  // on another drive without one, MENUS relative; the rest kept with Enter.
  std::string keys = "1y";
  keys += "C:\\BBS\\DATA\\\\\r";
  keys += "D:\\MSGS\r";
  keys += "menus\r";
  // Five Enters for TFILES, ANSI, TRAP, TEMP and SWAP, which with the three typed paths makes
  // eight fields.
  keys += std::string(5, '\r');
  BinaryRun setup;
  setup.program = "setup";
  setup.directory = home();
  setup.stdinText = keys;
  // The helper run() maps drive C alone, so this run is put together here with both drives,
  // separated by a semicolon.
  setup.env = {{"TALVENOR_DRIVES", "C=" + scratch.path() + ";D=" + scratch.file("d")}};
  BinaryResult result = runBinary(setup);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  expectLinesInOrder(result.out,
                     {"\u00bb GFILES path (\"C:\\BBS\\DATA\")", "\u00bb MSGS path (\"D:\\MSGS\")",
                      "\u00bb MENUS path (\"C:\\BBS\\MENUS\")"});
  Bytes config = readFileBytes(at("TALVENOR.DAT"));
  // The two typed backslashes have become one, and "D:\MSGS" and "menus" have gained theirs.
  // "menus" is stored relative and in lower case, although the screen shows it expanded as
  // C:\BBS\MENUS.
  EXPECT_EQ(pascalString(config, 0), "C:\\BBS\\DATA\\");
  EXPECT_EQ(pascalString(config, 320), "D:\\MSGS\\");
  EXPECT_EQ(pascalString(config, 160), "menus\\");
  EXPECT_TRUE(fs::is_directory(scratch.file("d/MSGS")));
  // Made under its expanded, upper-case name, as DOS would.
  EXPECT_TRUE(fs::is_directory(at("MENUS")));
  // The message area holds its mail in the MSGS directory as stored.
  EXPECT_EQ(pascalString(readFileBytes(at("DATA/boards.dat")), 54), "D:\\MSGS\\");
}

}  // namespace
