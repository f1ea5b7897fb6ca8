// DOVRECAL end to end: the command line, the usage text, the fatal errors,
// DOVRECAL.CFG and the data files it starts from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"
#include "testsupport/param_names.h"

namespace {

using namespace dovrecal_test;

// Each test prepares a home directory, runs the built program in it and judges the run by its exit
// code, its two output streams and the files it leaves. Whatever a case needs, such as a broken
// data file or a DOVRECAL.CFG, has to be in place before the run, because the program reads it at
// start-up. Tables of cases feed the parameterized tests, and single tests cover the rest. The
// expected texts are shared constants, compared after stripped() or afterAddress() has reduced the
// console output. Many checks compare a whole text, so that an extra line fails as surely as a
// lost one.
const std::string USAGE =
    "Syntax:  DOVRECAL functions [options]\n"
    "\n"
    "TOSS   Toss inbound messages into message bases.\n"
    "SCAN   Scan message bases for outbound messages.\n"
    "PACK   Pack Xmail XBases (Implies SCAN and -T).\n"
    "PURGE  Remove all messages in holding directories.\n"
    "RESET  Reset high-water marks to highest messages.\n"
    "ALL    Combines TOSS, SCAN, and PURGE functions.\n"
    "\n"
    "-B  Use BIOS for video output.        -Q   Limited video output.\n"
    "-D  Enable message deletion feature.  -S   Suppress all DOS commands.\n"
    "-E  Process EchoMail bases only.      -T   Process Xmail XBase bases\n"
    "-F  Force DOS commands during SCAN.   -Vx  Set log file detail level\n"
    "-G  Process XMail bases only.               (0=minimum, 1=normal, 2=maximum).\n"
    "-L  Do not output a log file.\n"
    "\n"
    "Refer to the documentation for more specific information.\n";

// The closing line of a toss in a home where no messages wait; tests use it as the sign that the
// run reached its normal end.
const std::string TOSS_TOTALS = "Inbound totals: 0 of 0 messages tossed\n";

// --- The usage text -------------------------------------------------------

struct UsageCase {
  std::vector<std::string> args;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// type. Without it a failing case would be shown as raw bytes instead of a command line.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << commandLineText(c.args);
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// Asking for help also ends with exit code 1, just as giving no function does. The absent log
// shows that no function ran, even in the cases that name TOSS.
TEST_P(UsageTest, PrintsTheUsageTextAndEndsWithExitCodeOne) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run(GetParam().args);
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(BANNER + USAGE, stripped(result.out));
  EXPECT_EQ("", result.err);
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
}

// Two ways lead to the usage text: no word at all, with or without options, and a word that begins
// with a question mark. The second wins over a function named before or after it, and "?help"
// shows that what follows the mark does not matter. A word that is merely unknown leads to an
// error line instead.
INSTANTIATE_TEST_SUITE_P(CommandLines, UsageTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"-Q"},
                                           std::vector<std::string>{"-Q", "/V2"},
                                           std::vector<std::string>{"?"},
                                           std::vector<std::string>{"?help", "TOSS"},
                                           std::vector<std::string>{"-B", "?", "TOSS"}),
                         ReadableParamName());

// The second line on standard error of an invalid option: the argument as
// typed, where the DOS line names one character of it.
std::string invalidOptionLine(const std::string& typed) {
  return "dovrecal: invalid option \"" + typed +
         "\"; the options are -B -D -E -F -G -L -Q -S -T -Vn\n";
}

// Behind a dash the question mark is read as an option letter, so it is refused like any other
// invalid letter. Only a word that starts with it asks for the usage text.
TEST(DovrecalCommandLine, QuestionMarkOptionIsAnInvalidLetterNotTheUsage) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run({"-?"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("Parameter '?' invalid\n" + invalidOptionLine("-?"), result.err);
  EXPECT_EQ(BANNER, stripped(result.out));
}

// --- Invalid option letters -------------------------------------------------

struct InvalidOption {
  std::vector<std::string> args;
  std::string err;    // the DOS line
  std::string typed;  // the argument the second line names
};

void PrintTo(const InvalidOption& c, std::ostream* os) {
  *os << commandLineText(c.args);
}

class InvalidOptionTest : public ::testing::TestWithParam<InvalidOption> {};

// Standard error is compared whole, so the DOS line must come first and the line with the full
// argument second, with nothing else around them.
TEST_P(InvalidOptionTest, NamesTheLetterOnStandardErrorAndEndsWithExitCodeOne) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run(GetParam().args);
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(GetParam().err + invalidOptionLine(GetParam().typed), result.err);
  // Nothing of the run itself: no address line, no log.
  EXPECT_EQ(BANNER, stripped(result.out));
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
}

// Several letters may share one dash. In "-bqz" the letters b and q are accepted in lower case, so
// z is the first one refused and the one named. In "--" the second dash is itself read as a
// letter, and so is the one in "--bogus", before any of its other letters is looked at.
INSTANTIATE_TEST_SUITE_P(
    Letters, InvalidOptionTest,
    ::testing::Values(InvalidOption{{"TOSS", "-X"}, "Parameter 'X' invalid\n", "-X"},
                      // the letter as written, before case folding
                      InvalidOption{{"TOSS", "-bqz"}, "Parameter 'z' invalid\n", "-bqz"},
                      InvalidOption{{"/K", "TOSS"}, "Parameter 'K' invalid\n", "/K"},
                      // a sign after -V is read as the next letter
                      InvalidOption{{"TOSS", "-V-1"}, "Parameter '-' invalid\n", "-V-1"},
                      InvalidOption{{"TOSS", "--"}, "Parameter '-' invalid\n", "--"},
                      InvalidOption{{"--bogus", "TOSS"}, "Parameter '-' invalid\n", "--bogus"}),
    ReadableParamName());

// --- Function words ----------------------------------------------------------

TEST(DovrecalCommandLine, AnUnknownWordAloneIsReportedAndLeavesNoFunction) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run({"foo"});
  EXPECT_EQ(1, result.exitCode);
  // A word was given, so this is not the case of an empty command line: the program names the word
  // in upper case and then fails for want of a function, without showing the usage text.
  EXPECT_EQ(BANNER +
                "Unknown argument \"FOO\" ignored.\n"
                "Error: No functions specified\n",
            stripped(result.out));
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
}

TEST(DovrecalCommandLine, UnknownWordsBesideAFunctionAreReportedAndSkipped) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run({"Bogus", "toss", "x1"});
  EXPECT_EQ(0, result.exitCode);
  std::string text = stripped(result.out);
  // The warnings keep the order of the arguments and come before the address line. TOSS between
  // the two words still runs, and exit code 0 shows that unknown words do not count as a failure.
  EXPECT_NE(std::string::npos, text.find("Unknown argument \"BOGUS\" ignored.\n"
                                         "Unknown argument \"X1\" ignored.\n"
                                         "Network address: 1:234/56.7\n"));
  EXPECT_EQ("\n\n" + TOSS_TOTALS, afterAddress(result.out));
}

TEST(DovrecalCommandLine, OptionsAfterFunctionWordsAreStillOptions) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run({"TOSS", "-Q", "SCAN"});
  EXPECT_EQ(0, result.exitCode);
  // SCAN stands after the option and still runs, so an option does not end the list of functions.
  // With -Q each function prints a heading where the normal output has just a blank line.
  EXPECT_EQ("\nTossing inbound messages...\n" + TOSS_TOTALS +
                "\nScanning for outbound messages...\nOutbound totals: 0 of 0 scanned messages\n",
            afterAddress(result.out));
}

struct RunOrder {
  std::vector<std::string> args;
  std::string log;  // the totals lines in the order the functions ran
};

void PrintTo(const RunOrder& c, std::ostream* os) {
  *os << commandLineText(c.args);
}

class RunOrderTest : public ::testing::TestWithParam<RunOrder> {};

// The order of the words on the command line has no effect. As the log is compared whole, a
// function that runs twice, or one that nobody asked for, fails the test too.
TEST_P(RunOrderTest, FunctionsRunInTheirFixedOrderOnceEach) {
  DovrecalHome bbs(HomeLayout::Relative);
  BinaryResult result = bbs.run(GetParam().args);
  EXPECT_EQ(0, result.exitCode) << result.out;
  // The date and the times are part of the expected text, so the test holds only while the program
  // runs under a fixed clock: 5 February 1996, 13:45:30. Log lines end in carriage return and line
  // feed, unlike the console text.
  EXPECT_EQ("\r\n--------  Mon 05 Feb 1996\r\n" + GetParam().log, bbs.read("DOVRECAL.LOG"));
}

// All four lines carry the same time and count nothing, because the home of these tests has no
// messages to handle.
const std::string LOG_TOSS = "13:45:30  Inbound - Totals: 0 of 0 messages tossed\r\n";
const std::string LOG_SCAN = "13:45:30  Outbound - Totals: 0 of 0 scanned messages\r\n";
const std::string LOG_PURGE = "13:45:30  Purge - Totals: 0 of 0 messages purged\r\n";
// The log writes "hi-water" where the usage text and the quiet heading write "high-water"; the two
// spellings must be kept apart.
const std::string LOG_RESET = "13:45:30  Reset - Totals: 0 hi-water marks reset\r\n";

// ALL stands for TOSS, SCAN and PURGE but not RESET, which runs last when it is named. "toss TOSS
// all Toss" asks for the toss four times and gets one line for it. PACK leaves the line of a scan,
// and naming SCAN beside it adds no second one.
INSTANTIATE_TEST_SUITE_P(
    Words, RunOrderTest,
    ::testing::Values(RunOrder{{"reset", "toss"}, LOG_TOSS + LOG_RESET},
                      RunOrder{{"PURGE", "Scan", "TOSS"}, LOG_TOSS + LOG_SCAN + LOG_PURGE},
                      RunOrder{{"RESET", "ALL"}, LOG_TOSS + LOG_SCAN + LOG_PURGE + LOG_RESET},
                      RunOrder{{"ALL"}, LOG_TOSS + LOG_SCAN + LOG_PURGE},
                      RunOrder{{"toss", "TOSS", "all", "Toss"}, LOG_TOSS + LOG_SCAN + LOG_PURGE},
                      RunOrder{{"PACK"}, LOG_SCAN}, RunOrder{{"SCAN", "PACK"}, LOG_SCAN}),
    ReadableParamName());

// --- Fatal errors ------------------------------------------------------------

struct FatalCase {
  const char* name;
  // Breaks one thing in a home that would otherwise start. It is a plain function pointer, so the
  // lambdas in the table must not capture anything.
  void (*prepare)(DovrecalHome& bbs);
  // The text behind "Error: " on the console. It is shorter than the line on standard error, and
  // different causes may share it.
  std::string message;
  // The line on standard error that says where the file was looked for;
  // "{home}" stands for the home's host path.
  std::string said;
};

void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.name;
}

class FatalErrorTest : public ::testing::TestWithParam<FatalCase> {};

// The damage is done first, then the configuration is written, and only then does the program run.
// ALL is used so that every function it stands for would have had its chance to write to the log.
TEST_P(FatalErrorTest, EndsWithTheErrorLineExitCodeOneAndNoLog) {
  DovrecalHome bbs(HomeLayout::Relative);
  GetParam().prepare(bbs);
  // The configuration asks for a log and a final command: neither may
  // happen once start-up has failed.
  bbs.write("DOVRECAL.CFG", "LOG_LEVEL 2\nPOST_PROCESS echo ran > post.txt\n");
  BinaryResult result = bbs.run({"ALL"});
  EXPECT_EQ(1, result.exitCode);
  std::string text = stripped(result.out);
  std::string line = "Error: " + GetParam().message + "\n";
  // Has to stop the test: with a text shorter than the line, the unsigned subtraction below would
  // wrap round and substr would throw.
  ASSERT_GE(text.size(), line.size()) << text;
  // Only the end of the output is compared, because what is printed before the error depends on
  // how far start-up got.
  EXPECT_EQ(line, text.substr(text.size() - line.size())) << text;
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
  EXPECT_FALSE(bbs.exists("post.txt"));
  std::string said = GetParam().said;
  // Replaces each "{home}", 6 characters long, until none is left. This ends only as long as the
  // home's own path does not contain that text.
  for (size_t at; (at = said.find("{home}")) != std::string::npos;) said.replace(at, 6, bbs.path());
  EXPECT_EQ("dovrecal: " + said + "\n", result.err);
}

// The files are needed in the order STATUS.DAT, FIDONET.DAT, BOARDS.DAT, and each case stops at
// the first one it cannot use. A file that cannot be opened is "not found" and its line ends with
// the system's reason, where a host path could be formed. One that opens but is too short, at 0 or
// 2047 bytes, is "could not read" and has no such reason. The read-only case relies on the tests
// running as an ordinary user, since root is not held back by mode 0444.
INSTANTIATE_TEST_SUITE_P(
    StartUp, FatalErrorTest,
    ::testing::Values(
        FatalCase{"NoStatusFile",
                  [](DovrecalHome& b) { std::remove(b.file("STATUS.DAT").c_str()); },
                  "STATUS.DAT not found",
                  "STATUS.DAT not found in the working directory ({home}) nor in a directory "
                  "of PATH on a mapped drive; on a new board, copy TALVENOR.DAT to STATUS.DAT"},
        FatalCase{"StatusFileIsADirectory",
                  [](DovrecalHome& b) {
                    // The file has to go first, or no directory of the same name could be made.
                    std::remove(b.file("STATUS.DAT").c_str());
                    makeDirectories(b.file("STATUS.DAT"));
                  },
                  "STATUS.DAT not found",
                  "STATUS.DAT not found in the working directory ({home}) nor in a directory "
                  "of PATH on a mapped drive; on a new board, copy TALVENOR.DAT to STATUS.DAT"},
        FatalCase{"NoNetworkFile",
                  [](DovrecalHome& b) { std::remove(b.file("DATA/FIDONET.DAT").c_str()); },
                  "FIDONET.DAT not found",
                  "FIDONET.DAT not found: tried DATA\\FIDONET.DAT, on the host "
                  "{home}/DATA/FIDONET.DAT: No such file or directory"},
        FatalCase{"EmptyNetworkFile", [](DovrecalHome& b) { b.write("DATA/FIDONET.DAT", ""); },
                  "Could not read FIDONET.DAT",
                  "Could not read FIDONET.DAT: tried DATA\\FIDONET.DAT, on the host "
                  "{home}/DATA/FIDONET.DAT"},
        FatalCase{"ShortNetworkFile",
                  [](DovrecalHome& b) { b.write("DATA/FIDONET.DAT", std::string(2047, 'x')); },
                  "Could not read FIDONET.DAT",
                  "Could not read FIDONET.DAT: tried DATA\\FIDONET.DAT, on the host "
                  "{home}/DATA/FIDONET.DAT"},
        FatalCase{"NoAreaFile",
                  [](DovrecalHome& b) { std::remove(b.file("DATA/BOARDS.DAT").c_str()); },
                  "BOARDS.DAT not found",
                  "BOARDS.DAT not found: tried DATA\\BOARDS.DAT, on the host "
                  "{home}/DATA/BOARDS.DAT: No such file or directory"},
        FatalCase{"ReadOnlyAreaFile",
                  [](DovrecalHome& b) { chmod(b.file("DATA/BOARDS.DAT").c_str(), 0444); },
                  "BOARDS.DAT not found",
                  "BOARDS.DAT not found: tried DATA\\BOARDS.DAT, on the host "
                  "{home}/DATA/BOARDS.DAT: Permission denied"},
        FatalCase{"DataOnADriveNotMapped",
                  [](DovrecalHome& b) {
                    // Both paths move to drive D:, for which the home has no mapping. The first
                    // data file to be opened, FIDONET.DAT, is then the one reported, and no host
                    // path can be named for it.
                    writeFileBytes(b.file("STATUS.DAT"),
                                   statusDatBytes("D:\\BBS\\DATA\\", "D:\\BBS\\MSGS\\"));
                  },
                  "FIDONET.DAT not found",
                  "FIDONET.DAT not found: tried D:\\BBS\\DATA\\FIDONET.DAT; drive D: is not "
                  "mapped: set TALVENOR_DRIVES, for example TALVENOR_DRIVES=\"D=/srv/dos/d\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Two things are wrong here, no function and no STATUS.DAT, and only the first is reported. This
// fixes the order of the checks: the command line is judged before the files.
TEST(DovrecalFatalErrors, NoFunctionsIsFatalBeforeAnyFileIsRead) {
  DovrecalHome bbs(HomeLayout::Relative);
  std::remove(bbs.file("STATUS.DAT").c_str());
  BinaryResult result = bbs.run({"-Q", "nothing"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(BANNER + "Unknown argument \"NOTHING\" ignored.\nError: No functions specified\n",
            stripped(result.out));
}

// --- The data files ----------------------------------------------------------

TEST(DovrecalDataFiles, ReportsTheSystemAddressSigned) {
  DovrecalHome bbs(HomeLayout::Relative);
  // Negative parts must be printed with their sign, and 32767 is the highest value a signed 16-bit
  // number can hold. The last part is 0 and must still be printed, as ".0".
  bbs.write("DATA/FIDONET.DAT", textOf(fidonetDatBytes(-2, 32767, -1, 0, "")));
  BinaryResult result = bbs.run({"TOSS", "-L"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.out.find("Network address: -2:32767/-1.0\n"));
}

TEST(DovrecalDataFiles, ANetworkFileLongerThanItsRecordIsAccepted) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The 14 extra bytes stand behind a complete record. Together with the cases of 0 and 2047 bytes
  // above, this shows that the size is a lower limit and not an exact one.
  bbs.write("DATA/FIDONET.DAT", textOf(fidonetDatBytes(1, 234, 56, 7, "x")) + "trailing bytes");
  EXPECT_EQ(0, bbs.run({"TOSS"}).exitCode);
}

TEST(DovrecalDataFiles, StatusPathsLongerThanTheirCapacityAreCutToIt) {
  DovrecalHome bbs(HomeLayout::Relative);
  // A length byte of 255 over a field of 79 characters: only the 79 count.
  // ".\" repeated keeps the path pointing at DATA\ at exactly 79 characters,
  // and what lies behind the field must not be taken into the path.
  Bytes status = statusDatBytes("", "MSGS\\");
  std::string path;
  // 37 times 2 characters and the 5 of "DATA\" make 79, the whole capacity of the field. One
  // character fewer would leave room for a byte from behind the field.
  for (int i = 0; i < 37; ++i) path += ".\\";
  path += "DATA\\";
  ASSERT_EQ(79u, path.size());
  // Byte 0 is the length and the characters fill bytes 1 to 79. The length claims 255, so a reader
  // that believed it would run on into the bytes from 80, which are set to Z below. The loops
  // write up to byte 319, so statusDatBytes must return at least 320 bytes.
  status[0] = 255;
  for (size_t i = 0; i < path.size(); ++i) status[1 + i] = static_cast<uint8_t>(path[i]);
  for (size_t i = 80; i < 320; ++i) status[i] = 'Z';
  writeFileBytes(bbs.file("STATUS.DAT"), status);
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode) << result.out;
  // The address can be shown only after FIDONET.DAT was opened under the path, so it proves that
  // the path was cut at the right place.
  EXPECT_NE(std::string::npos, result.out.find("Network address: 1:234/56.7"));
}

TEST(DovrecalDataFiles, AShortStatusFileGivesEmptyPathsAndTheDataFilesAreLookedForHere) {
  DovrecalHome bbs(HomeLayout::Relative);
  // An empty file is still a file that was found, so this is not the fatal case of an absent
  // STATUS.DAT.
  bbs.write("STATUS.DAT", "");
  // The address differs from the 1:234/56.7 that the home's own DATA directory gives, so the
  // output tells which of the two files was read.
  writeFileBytes(bbs.file("FIDONET.DAT"), fidonetDatBytes(3, 4, 5, 6, ""));
  // An empty BOARDS.DAT is accepted as a list without areas, whereas an empty FIDONET.DAT is
  // fatal.
  bbs.write("BOARDS.DAT", "");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode) << result.out;
  EXPECT_NE(std::string::npos, result.out.find("Network address: 3:4/5.6"));
}

TEST(DovrecalDataFiles, ColourCodesInTheStatusPathsAreRemoved) {
  DovrecalHome bbs(HomeLayout::Relative);
  // Two kinds of code are mixed in: byte 3 followed by a digit, and a caret followed by a digit.
  // Without them the path reads DATA\. The literal is split because a hexadecimal escape takes in
  // all hex digits that follow it, and "1DA" would be read as part of it.
  writeFileBytes(bbs.file("STATUS.DAT"), statusDatBytes("\x03"
                                                        "1DA^2TA\\",
                                                        "MSGS\\"));
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode) << result.out;
}

TEST(DovrecalDataFiles, StatusFileIsFoundOnThePathUnderAnySpelling) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The home's own file must go, as the working directory is searched too.
  std::remove(bbs.file("STATUS.DAT").c_str());
  makeDirectories(bbs.file("bin"));
  // The DATA path is relative to the working directory, where DOVRECAL runs.
  writeFileBytes(bbs.file("bin/status.dat"), statusDatBytes("DATA\\", "MSGS\\"));
  // The search has to get past a directory that does not exist and an empty entry between two
  // colons before it reaches bin, where the name is in lower case.
  BinaryResult result = bbs.run(
      {"TOSS"}, {{"PATH", bbs.file("nowhere") + "::" + bbs.file("bin") + ":/usr/bin:/bin"}});
  EXPECT_EQ(0, result.exitCode) << result.out;
}

// --- DOVRECAL.CFG -------------------------------------------------------------

TEST(DovrecalConfiguration, UnknownLinesAreReportedByTheirFirstWordInUpperCase) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The comments and the blank line must produce no output, indented or not. Of a longer line only
  // the first word is named. ECHO-TOSS fails to match because of its hyphen, and LOG_LEVE because
  // a word shorter than the keyword is not accepted.
  bbs.write("DOVRECAL.CFG",
            "; a comment line\n"
            "\n"
            "   ;indented comment\n"
            "  frobnicate the mail ; and a comment\n"
            "ECHO-TOSS x\n"
            "LOG_LEVE 2\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(BANNER +
                "Unknown configuration command \"FROBNICATE\" ignored.\n"
                "Unknown configuration command \"ECHO-TOSS\" ignored.\n"
                "Unknown configuration command \"LOG_LEVE\" ignored.\n"
                "Network address: 1:234/56.7\n\n\n" +
                TOSS_TOTALS,
            stripped(result.out));
}

TEST(DovrecalConfiguration, SwitchKeywordsMatchAsPrefixesAndInAnyCase) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The keyword need only be the beginning of the word, so "quietly" acts as QUIET. The second
  // line turns the log off in the same way, and the word after it does not hinder that.
  bbs.write("DOVRECAL.CFG", "  quietly\nNo_Logging please\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("\nTossing inbound messages...\n" + TOSS_TOTALS, afterAddress(result.out));
  EXPECT_FALSE(bbs.exists("DOVRECAL.LOG"));
}

TEST(DovrecalConfiguration, CommandsKeepTheirArgumentsAndTheLastLineWins) {
  DovrecalHome bbs(HomeLayout::Relative);
  // The second line replaces the command of the first, in spite of the different case. Its text
  // ends at the semicolon, so "echo comment" never reaches the shell.
  bbs.write("DOVRECAL.CFG",
            "POST_PROCESS echo first >> post.txt\n"
            "post_process   echo  Second   Line>>post.txt;echo comment >> post.txt\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode);
  // The shell joins the words with single blanks, and neither "first" nor "comment" is in the
  // file. The log line checked next shows the command as configured, with its double and triple
  // blanks.
  EXPECT_EQ("Second Line\n", bbs.read("post.txt"));
  EXPECT_EQ("\r\n--------  Mon 05 Feb 1996\r\n" + LOG_TOSS +
                "13:45:30  Execute: echo  Second   Line>>post.txt\r\n",
            bbs.read("DOVRECAL.LOG"));
}

TEST(DovrecalConfiguration, TheConfigurationIsFoundOnThePath) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("etc"));
  // The name is in mixed case, so finding it also takes a search that ignores case. QUIET was
  // chosen because its heading shows on the console that the file was read.
  bbs.write("etc/Dovrecal.Cfg", "QUIET\n");
  BinaryResult result = bbs.run({"TOSS"}, {{"PATH", bbs.file("etc") + ":/usr/bin:/bin"}});
  EXPECT_EQ("\nTossing inbound messages...\n" + TOSS_TOTALS, afterAddress(result.out));
}

struct LevelCase {
  std::vector<std::string> args;
  std::string config;
  bool areaLogged;  // the area line of an area where nothing happened: level 2 only
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << commandLineText(c.args) << " " << ::testing::PrintToString(c.config);
}

class LogLevelTest : public ::testing::TestWithParam<LevelCase> {};

// The test looks only for the area line, which appears at level 2. It can therefore tell level 2
// from the rest, but not level 0 from level 1.
TEST_P(LogLevelTest, TheConfigurationLevelOverridesTheOptionAndIsKeptInRange) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("ECHO"));
  bbs.writeBoards({areaHeldIn("GENERAL", "ECHO\\", 1)});
  bbs.write("DOVRECAL.CFG", GetParam().config);
  BinaryResult result = bbs.run(GetParam().args);
  EXPECT_EQ(0, result.exitCode);
  std::string log = bbs.read("DOVRECAL.LOG");
  EXPECT_EQ(GetParam().areaLogged,
            log.find("13:45:30  Inbound - GENERAL: 0 of 0 messages\r\n") != std::string::npos)
      << log;
}

// With -V2 and LOG_LEVEL 1 the line is gone, with -V0 and LOG_LEVEL 2 it is there: the
// configuration wins in both directions. Values outside 0 to 2 never act as 2, not even the twenty
// nines, which are too large for a 64-bit number. A plus sign before the digit is accepted.
INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelTest,
    ::testing::Values(LevelCase{{"TOSS"}, "", false}, LevelCase{{"TOSS", "-V2"}, "", true},
                      LevelCase{{"TOSS", "-V7"}, "", false},  // above 2 acts as 1
                      LevelCase{{"TOSS", "-V2"}, "LOG_LEVEL 1\n", false},
                      LevelCase{{"TOSS", "-V0"}, "LOG_LEVEL   2\n", true},
                      LevelCase{{"TOSS", "-V2"}, "LOG_LEVEL 7\n", false},
                      LevelCase{{"TOSS", "-V2"}, "LOG_LEVEL -1\n", false},
                      LevelCase{{"TOSS", "-V2"}, "LOG_LEVEL 99999999999999999999\n", false},
                      LevelCase{{"TOSS"}, "LOG_LEVEL +2\n", true}),
    ReadableParamName());

TEST(DovrecalConfiguration, BinaryBytesAreReadAsTextWithoutHarm) {
  DovrecalHome bbs(HomeLayout::Relative);
  std::string noise;
  // Each round puts every byte value in once, because 37 is odd and so shares no factor with 256;
  // the round number shifts the sequence. The 8 rounds give 2048 bytes, with zero bytes and line
  // ends among them.
  for (int round = 0; round < 8; ++round)
    for (int c = 0; c < 256; ++c) noise.push_back(static_cast<char>((c * 37 + round) & 0xFF));
  bbs.write("DOVRECAL.CFG", noise);
  BinaryResult result = bbs.run({"TOSS", "-L"});
  EXPECT_EQ(0, result.exitCode);
  // The blank line before the totals shows that the run kept its normal output: nothing in the
  // noise was taken for QUIET.
  EXPECT_NE(std::string::npos, stripped(result.out).find("\n\n" + TOSS_TOTALS));
}

// A line longer than 127 characters is refused whole: no cut command
// runs, and its tail is not read as a line of its own. The line before and
// after it are read as ever.
TEST(DovrecalConfiguration, ALineLongerThanTheReaderTakesIsRefusedWhole) {
  DovrecalHome bbs(HomeLayout::Relative);
  std::string fits = "ECHO_TOSS echo fits>>post.txt #";
  // Pads the line to exactly 127 characters, the longest that is still taken: 31 are there already
  // and 96 are added. They stand behind a # so that the shell skips them as a comment.
  fits += std::string(127 - fits.size(), 'p');
  // 33 + 140 + 4 = 177 characters, the number the warning must give; the line end is not counted.
  std::string tooLong = "POST_PROCESS echo cut>>post.txt #" + std::string(140, 'x') + " END";
  bbs.write("DOVRECAL.CFG", fits + "\r\n" + tooLong + "\r\nQUIET\r\n");
  BinaryResult result = bbs.run({"TOSS"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("fits\n", bbs.read("post.txt"));
  std::string text = stripped(result.out);
  EXPECT_NE(std::string::npos,
            text.find("Configuration line 2 is longer than 127 characters (177); ignored whole:\n"
                      "  POST_PROCESS echo cut>>post.txt #xxxxxxx...\n"))
      << text;
  // The tail of the long line, ending in END, would be reported as an unknown command if it were
  // read as a line of its own.
  EXPECT_EQ(std::string::npos, text.find("Unknown configuration command")) << text;
  EXPECT_NE(std::string::npos, text.find("Tossing inbound messages..."));  // QUIET still read
  // Both streams quote the first 40 characters of the line and then three dots. On standard error
  // this is the only message, so the lines before and after it raised none.
  EXPECT_EQ(
      "dovrecal: DOVRECAL.CFG: line 2 is longer than 127 characters (177); ignored whole: "
      "POST_PROCESS echo cut>>post.txt #xxxxxxx...\n",
      result.err);
}

// Values not understood are said on the console and on standard error,
// and the setting is what it has always been; a tab is a blank.
TEST(DovrecalConfiguration, ValuesNotUnderstoodAreWarnedAbout) {
  // A value that is not a number gives level 0 and a number out of range gives level 1, so the two
  // warnings differ. "QUIET NO" does not switch QUIET off: it is on, and the value is reported as
  // ignored.
  struct Case {
    const char* line;
    const char* warning;  // "" for none
  } cases[] = {
      {"LOG_LEVEL two", "LOG_LEVEL \"two\" is not 0, 1 or 2; level 0 is used."},
      {"LOG_LEVEL 7", "LOG_LEVEL \"7\" is not 0, 1 or 2; level 1 is used."},
      {"LOG_LEVEL 2", ""},
      {"QUIET NO", "QUIET takes no value; \"NO\" is ignored and QUIET is on."},
      {"QUIETLY", ""},
      {"\t QUIET", ""},
      {"\tfrobnicate", "Unknown configuration command \"FROBNICATE\" ignored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new home for each case, so that no log or configuration of the one before is left over.
    DovrecalHome bbs(HomeLayout::Relative);
    bbs.write("DOVRECAL.CFG", std::string(c.line) + "\r\n");
    BinaryResult result = bbs.run({"TOSS"});
    EXPECT_EQ(0, result.exitCode);
    std::string text = stripped(result.out);
    std::string warning = c.warning;
    if (warning.empty()) {
      // Cases without a warning must leave standard error empty. For the others only the beginning
      // of the message is checked there, while the console must carry its full text.
      EXPECT_EQ("", result.err);
    } else {
      EXPECT_NE(std::string::npos, text.find(warning + "\n")) << text;
      EXPECT_NE(std::string::npos, result.err.find("dovrecal: DOVRECAL.CFG: ")) << result.err;
    }
    EXPECT_EQ(std::string::npos, text.find('\t'));
    // Each line that contains QUIET, with a value, a longer ending or a tab before it, must bring
    // the quiet heading, and each of the others must not.
    bool quiet = std::string(c.line).find("QUIET") != std::string::npos;
    EXPECT_EQ(quiet, text.find("Tossing inbound messages...") != std::string::npos) << text;
  }
}

TEST(DovrecalConfiguration, TopStarAdmitsXBaseAreas) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("XB"));
  // The three runs below share this one area in the same home; only the configuration or the
  // option changes between them.
  bbs.writeBoards({areaHeldIn("XBASE", "XB\\", 2, 0x10)});
  bbs.write("DOVRECAL.CFG", "TOP_STAR\n");
  BinaryResult with = bbs.run({"TOSS", "-L"});
  EXPECT_NE(std::string::npos, stripped(with.out).find("Area: XBASE     Type: XMail"));
  // Empties the configuration, so the second run shows that the area is passed over by default.
  // The third then admits it through -T alone, with the file still empty.
  bbs.write("DOVRECAL.CFG", "");
  BinaryResult without = bbs.run({"TOSS", "-L"});
  EXPECT_EQ(std::string::npos, stripped(without.out).find("Area: XBASE"));
  BinaryResult option = bbs.run({"TOSS", "-L", "-T"});
  EXPECT_NE(std::string::npos, stripped(option.out).find("Area: XBASE     Type: XMail"));
}

}  // namespace

namespace {

using namespace dovrecal_test;

TEST(DovrecalSearchPath, PathDirectoriesAreReachedThroughTheMappedDrives) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("etc"));
  bbs.write("etc/DOVRECAL.CFG", "QUIET\n");
  // /usr/bin and /bin lie under no drive and are passed over; etc is
  // found as C:\etc\.
  BinaryResult result = bbs.run(
      {"TOSS", "-L"},
      {{"TALVENOR_DRIVES", "C=" + bbs.path()}, {"PATH", "/usr/bin:" + bbs.file("etc") + ":/bin"}});
  EXPECT_EQ(0, result.exitCode) << result.out << result.err;
  // The heading is the visible effect of the QUIET line in etc, and so the proof that the file was
  // reached through drive C:.
  EXPECT_NE(std::string::npos, result.out.find("Tossing inbound messages..."));
}

TEST(DovrecalSearchPath, TheCurrentDirectoryComesFirst) {
  DovrecalHome bbs(HomeLayout::Relative);
  makeDirectories(bbs.file("etc"));
  bbs.write("etc/DOVRECAL.CFG", "QUIET\n");
  // It holds nothing but a comment and so sets nothing, and its name is in lower case. It must
  // still end the search: if the file in etc were read as well, its QUIET would bring the heading
  // that the test rules out.
  bbs.write("dovrecal.cfg", "; nothing here\n");
  BinaryResult result = bbs.run({"TOSS", "-L"}, {{"PATH", bbs.file("etc")}});
  EXPECT_EQ(std::string::npos, result.out.find("Tossing inbound messages..."));
}

}  // namespace
