#include "setup/file_moves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "setup/install_paths.h"
#include "setup/setup_test_host.h"
#include "testsupport/param_names.h"

namespace {

namespace fs = std::filesystem;

// CP437 as the transcript shows it.
const std::string BULLET = "\xC2\xBB";              // 0xAF
const std::string RIGHT_TRIANGLE = "\xE2\x96\xBA";  // 0x10
const std::string LEFT_TRIANGLE = "\xE2\x97\x84";   // 0x11

// The DOS spelling of dataDir(). It must end in a backslash, because moveFile puts the file name
// straight behind it.
const std::string DATA = "C:\\BBS\\DATA\\";

// The colour codes that moveFile puts between the parts do not reach the transcript, so the
// expected line holds the text and blanks alone.
std::string progressLine(const std::string& name, const std::string& directory) {
  return BULLET + " " + name + " " + RIGHT_TRIANGLE + " " + directory + " " + LEFT_TRIANGLE + "\n";
}
const std::string MOVE_FAILED = BULLET + " **Move failed**\n";
// The message in the program ends in a bell character, which the transcript leaves out.
const std::string NO_SPACE = BULLET + " Move failed: Insufficient space!!\n";

// Local time, even seconds (DOS stamps keep two-second steps).
time_t localTime(int year, int month, int day, int hour, int minute, int second) {
  // A tm counts years from 1900 and months from 0, so June 1995 is 95 and 5.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving time applies on that date. A
  // fixed 0 would shift summer stamps by an hour in zones that have it.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The ASSERT can be used here because the function returns void. On failure it leaves this helper
// only; the calling test runs on with the failure recorded.
void setModificationTime(const std::string& hostPath, time_t when) {
  utimbuf times{when, when};
  ASSERT_EQ(0, ::utime(hostPath.c_str(), &times));
}

time_t modificationTime(const std::string& hostPath) {
  struct stat info {};
  EXPECT_EQ(0, ::stat(hostPath.c_str(), &info));
  return info.st_mtime;
}

// Multiplying by 7 alone would repeat after 256 bytes and make each 16384-byte block alike. The i
// / 251 term breaks that: byte 0 is 0, while byte 16384 is 65 (16384 * 7 is a multiple of 256, and
// 16384 / 251 is 65). A copy that repeated or swapped blocks would therefore show.
Bytes patternBytes(size_t size) {
  Bytes bytes(size, 0);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Counts files and directories alike, one level deep; the host's own "." and ".." entries are not
// among them.
size_t entriesIn(const std::string& hostDirectory) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(hostDirectory)) ++count;
  return count;
}

// Gives each test a fresh host with an existing DATA directory. The moves do not create their
// destination, so without SetUp they would fail at opening the copy.
class Moves : public testing::Test {
 protected:
  void SetUp() override { makeDirectories(dataDir()); }
  std::string dataDir() const { return host.startFile("DATA"); }
  std::string inData(const std::string& name) const { return dataDir() + "/" + name; }

  SetupTestHost host;
};

// Covers the whole path of a successful move: copy, time stamp, delete. The stamp has even
// seconds, so it survives the two-second steps of DOS and can be compared exactly.
TEST_F(Moves, MovesTheFileAndKeepsItsDateAndTime) {
  const time_t stamp = localTime(1995, 6, 1, 12, 34, 56);
  writeFileText(host.startFile("user.lst"), "the users");
  setModificationTime(host.startFile("user.lst"), stamp);

  ASSERT_EQ(0, host.run([] { moveFile("user.lst", DATA); }));
  EXPECT_EQ(progressLine("user.lst", DATA), host.transcript);
  EXPECT_FALSE(fileExists(host.startFile("user.lst")));
  EXPECT_EQ("the users", readFileText(inData("user.lst")));
  EXPECT_EQ(stamp, modificationTime(inData("user.lst")));
}

// Positions are column, then row, both from 1. The bullet stands in column 1, the name in 3 to 7,
// the right triangle in 9, the directory in 11 to 15 and the left triangle in 17. The line is
// written before the copy is tried, so the outcome of the move does not matter here.
TEST_F(Moves, TheProgressLineColoursNameTrianglesAndDirectory) {
  writeFileText(host.startFile("a.dat"), "x");
  host.run([] { moveFile("a.dat", "C:\\D\\"); });
  // "» a.dat ► C:\D\ ◄" on row 1
  EXPECT_EQ(0x09, screenAttribute(1, 1));  // bullet
  EXPECT_EQ(0x0F, screenAttribute(3, 1));  // name
  // The colour code stands before the blank, so the blank already has the triangle's colour.
  EXPECT_EQ(0x09, screenAttribute(8, 1));  // blank
  EXPECT_EQ(0x10, screenChar(9, 1));
  EXPECT_EQ(0x09, screenAttribute(9, 1));
  EXPECT_EQ(0x0B, screenAttribute(11, 1));  // directory
  EXPECT_EQ(0x0B, screenAttribute(15, 1));
  EXPECT_EQ(0x11, screenChar(17, 1));
  EXPECT_EQ(0x09, screenAttribute(17, 1));
}

// The old file differs in case, is longer and has a later date. Leftover bytes at its end, a
// second entry beside it or a stamp not taken from the source would each fail a check.
TEST_F(Moves, ADestinationOfTheSameNameIsReplaced) {
  const time_t stamp = localTime(1994, 12, 24, 18, 0, 2);
  writeFileText(host.startFile("boards.dat"), "new boards");
  setModificationTime(host.startFile("boards.dat"), stamp);
  writeFileText(inData("BOARDS.DAT"), "old boards, longer than the new ones");
  setModificationTime(inData("BOARDS.DAT"), localTime(2001, 1, 1, 0, 0, 0));

  ASSERT_EQ(0, host.run([] { moveFile("boards.dat", DATA); }));
  EXPECT_EQ(progressLine("boards.dat", DATA), host.transcript);
  ASSERT_EQ(1u, entriesIn(dataDir()));
  // The directory is asked for the name, so the test does not fix which of the two spellings,
  // boards.dat or BOARDS.DAT, the replaced file ends up with.
  std::string moved = fs::directory_iterator(dataDir())->path().string();
  EXPECT_EQ("new boards", readFileText(moved));
  EXPECT_EQ(stamp, modificationTime(moved));
}

// fileNameOf cuts after the last backslash, slash or colon, so sub\x.txt goes to DATA\x.txt and
// not to DATA\sub\x.txt.
TEST_F(Moves, TheDirectoryPartOfTheNameIsDropped) {
  makeDirectories(host.startFile("sub"));
  writeFileText(host.startFile("sub/x.txt"), "x");
  ASSERT_EQ(0, host.run([] { moveFile("sub\\x.txt", DATA); }));
  EXPECT_EQ("x", readFileText(inData("x.txt")));
}

class MoveSizes : public Moves, public testing::WithParamInterface<size_t> {};

// The copy loop ends at the first read that does not fill the buffer. A file of 16384 bytes takes
// two reads, the second giving 0 bytes; 70000 bytes take four full reads and one of 4464.
TEST_P(MoveSizes, CopyEveryByte) {
  const Bytes bytes = patternBytes(GetParam());
  writeFileBytes(host.startFile("zlog.dat"), bytes);
  ASSERT_EQ(0, host.run([] { moveFile("zlog.dat", DATA); }));
  EXPECT_EQ(progressLine("zlog.dat", DATA), host.transcript);
  EXPECT_EQ(bytes, readFileBytes(inData("zlog.dat")));
  EXPECT_FALSE(fileExists(host.startFile("zlog.dat")));
}

// Empty, short, around one buffer, multiples of the buffer (the last read
// gives 0 bytes), several buffers and a piece.
INSTANTIATE_TEST_SUITE_P(Sizes, MoveSizes,
                         testing::Values(0, 1, 1023, 1024, 16383, 16384, 16385, 32768, 49152,
                                         70000),
                         ReadableParamName());

// One way for a move to fail. prepare is a plain function pointer, so the lambdas in the table
// cannot capture anything and get the host as an argument.
struct FailureCase {
  const char* what;
  void (*prepare)(const SetupTestHost& host);
  const char* name;
  const char* directory;
};

// GoogleTest finds this overload by the argument's type and uses it to show the case in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
  *out << failure.what;
}

class MoveFailures : public Moves, public testing::WithParamInterface<FailureCase> {};

TEST_P(MoveFailures, WriteMoveFailedAndLeaveTheSource) {
  const FailureCase& failure = GetParam();
  failure.prepare(host);
  const std::string source = host.startFile(failure.name);
  const bool existed = fs::exists(source);
  // Counted after prepare, because one case puts a file of its own into DATA.
  const size_t inDataBefore = entriesIn(dataDir());

  ASSERT_EQ(0, host.run([&] { moveFile(failure.name, failure.directory); }));
  EXPECT_EQ(progressLine(failure.name, failure.directory) + MOVE_FAILED, host.transcript);
  EXPECT_EQ(existed, fs::exists(source));
  // The source is a directory in one case and absent in another; neither has text to read.
  if (fs::is_regular_file(source)) {
    EXPECT_EQ("source", readFileText(source));
  }
  EXPECT_EQ(inDataBefore, entriesIn(dataDir()));
}

void writeSource(const SetupTestHost& host, const char* name) {
  writeFileText(host.startFile(name), "source");
}

// The first three cases fail when copyFile opens the source for reading and writing, the last two
// when it begins the destination. All five must end in the general failure line and not in the one
// about space.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveFailures,
    testing::Values(FailureCase{"missing source", [](const SetupTestHost&) {}, "protocol.dat",
                                "C:\\BBS\\DATA\\"},
                    FailureCase{"read-only source",
                                [](const SetupTestHost& host) {
                                  writeSource(host, "string.dat");
                                  fs::permissions(host.startFile("string.dat"),
                                                  fs::perms::owner_write, fs::perm_options::remove);
                                },
                                "string.dat", "C:\\BBS\\DATA\\"},
                    FailureCase{
                        "a directory as source",
                        [](const SetupTestHost& host) { makeDirectories(host.startFile("X.DIR")); },
                        "X.DIR", "C:\\BBS\\DATA\\"},
                    FailureCase{"missing destination directory",
                                [](const SetupTestHost& host) { writeSource(host, "modem.dat"); },
                                "modem.dat", "C:\\BBS\\NOWHERE\\"},
                    FailureCase{"read-only destination of that name",
                                [](const SetupTestHost& host) {
                                  writeSource(host, "events.dat");
                                  std::string target = host.startFile("DATA/events.dat");
                                  writeFileText(target, "kept");
                                  fs::permissions(target, fs::perms::owner_write,
                                                  fs::perm_options::remove);
                                },
                                "events.dat", "C:\\BBS\\DATA\\"}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      // Test names may hold letters, digits and underscores only, so the index stands in for the
      // descriptions, which contain blanks.
      return "Case" + std::to_string(info.index);
    });

// The table above compares the number of entries in DATA, which would not reveal an overwritten
// file; this test reads the contents.
TEST_F(Moves, AReadOnlyDestinationIsLeftAsItWas) {
  writeFileText(host.startFile("events.dat"), "source");
  writeFileText(inData("events.dat"), "kept");
  fs::permissions(inData("events.dat"), fs::perms::owner_write, fs::perm_options::remove);
  host.run([] { moveFile("events.dat", DATA); });
  EXPECT_EQ("kept", readFileText(inData("events.dat")));
}

// Both moves happen in one run. The second has to open the same source for writing and delete it
// after the first has given up at the destination.
TEST_F(Moves, AMoveFailureLeavesTheSourceClosedAndUsable) {
  writeFileText(host.startFile("modem.dat"), "source");
  host.run([] {
    moveFile("modem.dat", "C:\\BBS\\NOWHERE\\");
    moveFile("modem.dat", DATA);
  });
  EXPECT_EQ("source", readFileText(inData("modem.dat")));
}

struct SpaceCase {
  size_t size;
  int64_t freeBytes;
  bool moves;
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
  *os << c.size << " bytes " << c.freeBytes << " free";
}

class FreeSpace : public Moves, public testing::WithParamInterface<SpaceCase> {};

// copyFile needs size / 1024 + 1 kilobytes and refuses unless the free kilobytes are more than
// that; an equal number is not enough.
TEST_P(FreeSpace, NeedsMoreFreeKilobytesThanTheFileTakesPlusOne) {
  const SpaceCase& space = GetParam();
  host.setup.testHooks.freeBytes = space.freeBytes;
  writeFileBytes(host.startFile("voting.dat"), patternBytes(space.size));
  ASSERT_EQ(0, host.run([] { moveFile("voting.dat", DATA); }));
  if (space.moves) {
    EXPECT_EQ(progressLine("voting.dat", DATA), host.transcript);
    EXPECT_TRUE(fileExists(inData("voting.dat")));
  } else {
    EXPECT_EQ(progressLine("voting.dat", DATA) + NO_SPACE, host.transcript);
    EXPECT_TRUE(fileExists(host.startFile("voting.dat")));
    EXPECT_FALSE(fileExists(inData("voting.dat")));
  }
}

// Pairs sit on both sides of the limit, with free bytes rounded down to kilobytes. A file of 1024
// bytes needs 2: 3071 free bytes count as 2 and fail, 3072 count as 3 and pass. A file of 5000
// bytes needs 5, so 5119 (4) fails and 6144 (6) passes. Even an empty file needs 1 and so wants 2
// free.
INSTANTIATE_TEST_SUITE_P(Figures, FreeSpace,
                         testing::Values(SpaceCase{0, 2047, false}, SpaceCase{0, 2048, true},
                                         SpaceCase{1023, 2048, true}, SpaceCase{1024, 3071, false},
                                         SpaceCase{1024, 3072, true}, SpaceCase{5000, 5119, false},
                                         SpaceCase{5000, 6144, true}, SpaceCase{10, 0, false}),
                         ReadableParamName());

// Row 1 holds the progress line, so the message is on row 2. Its text starts in column 3, behind
// the bullet and a blank, and is 33 characters long without the bell.
TEST_F(Moves, TheInsufficientSpaceLineRingsTheBell) {
  host.setup.testHooks.freeBytes = 0;
  writeFileText(host.startFile("a.dat"), "x");
  host.run([] { moveFile("a.dat", DATA); });
  // The bell is not part of the transcript; the cells show the text.
  EXPECT_EQ("Move failed: Insufficient space!!", screenText(3, 2, 33));
}

// The space check comes before the destination is opened, so an unmapped drive is reported as full
// and not as a general failure.
TEST_F(Moves, ADriveThatIsNotMappedHasNoSpace) {
  writeFileText(host.startFile("modem.dat"), "source");
  ASSERT_EQ(0, host.run([] { moveFile("modem.dat", "E:\\DATA\\"); }));
  EXPECT_EQ(progressLine("modem.dat", "E:\\DATA\\") + NO_SPACE, host.transcript);
  EXPECT_EQ("source", readFileText(host.startFile("modem.dat")));
}

// Calls copyFile directly to see both flags, which moveFile turns into text. One free kilobyte
// equals the need of a one-byte file, so the copy is refused.
TEST_F(Moves, CopyFileReportsNoSpaceBeforeCreatingTheDestination) {
  host.setup.testHooks.freeBytes = 1024;
  writeFileText(host.startFile("a.dat"), "x");
  MoveResult result;
  host.run([&] { result = copyFile("a.dat", DATA + "a.dat"); });
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.noSpace);
  EXPECT_FALSE(fileExists(inData("a.dat")));
}

// The first block of 16384 bytes fits below the limit of 20000, the second does not. checkIo then
// ends the program inside copyFile, so moveFile never gets to write its failure line. The source
// is whole because it is deleted only after the copy is committed.
TEST_F(Moves, ADiskErrorWhileCopyingIsARuntimeErrorAndTheSourceStays) {
  host.setup.testHooks.diskFullAfterBytes = 20000;
  writeFileBytes(host.startFile("user.lst"), patternBytes(40000));
  EXPECT_EQ(101, host.run([] { moveFile("user.lst", DATA); }));
  EXPECT_NE(std::string::npos, host.transcript.find("Runtime error 101 at "));
  EXPECT_EQ(std::string::npos, host.transcript.find("Move failed"));
  EXPECT_EQ(patternBytes(40000), readFileBytes(host.startFile("user.lst")));
}

// Three spellings of the start directory: absolute, empty and relative. Each move must leave the
// file for the next one. Without the isSameFile check the closing delete would remove the only
// copy.
TEST_F(Moves, AFileMovedOntoItselfStaysWhole) {
  writeFileText(host.startFile("user.lst"), "the users");
  ASSERT_EQ(0, host.run([] {
    moveFile("user.lst", "C:\\BBS\\");
    moveFile("user.lst", "");
    moveFile("user.lst", ".\\");
  }));
  EXPECT_EQ(std::string::npos, host.transcript.find("Move failed"));
  EXPECT_EQ("the users", readFileText(host.startFile("user.lst")));
}

// The two later calls must do nothing: one may not create its destination, the other may not
// change the stamp that b has just received.
TEST_F(Moves, CopyFileTimeSetsTheStampOfTheDestination) {
  const time_t stamp = localTime(1996, 2, 5, 13, 45, 30);
  writeFileText(host.startFile("a"), "a");
  writeFileText(host.startFile("b"), "b");
  setModificationTime(host.startFile("a"), stamp);
  host.run([] {
    copyFileTime("a", "b");
    copyFileTime("a", "missing");
    copyFileTime("missing", "b");
  });
  EXPECT_EQ(stamp, modificationTime(host.startFile("b")));
  EXPECT_FALSE(fileExists(host.startFile("missing")));
}

// Each file contains its own name, so the checks also show that no contents were mixed up. A
// longer extension (e.dirx) and a name without a dot (dir) must not match.
TEST_F(Moves, MoveMatchingComparesNamesCaseBlind) {
  for (const char* name : {"a.dir", "B.Dir", "c.DIR", "d.txt", "e.dirx", "dir"})
    writeFileText(host.startFile(name), name);
  ASSERT_EQ(0, host.run([] { moveMatching("*.DIR", DATA); }));
  // Found in the order of the names' bytes.
  EXPECT_EQ(progressLine("B.Dir", DATA) + progressLine("a.dir", DATA) + progressLine("c.DIR", DATA),
            host.transcript);
  for (const char* name : {"a.dir", "B.Dir", "c.DIR"}) {
    EXPECT_EQ(name, readFileText(inData(name)));
    EXPECT_FALSE(fileExists(host.startFile(name)));
  }
  for (const char* name : {"d.txt", "e.dirx", "dir"}) EXPECT_TRUE(fileExists(host.startFile(name)));
}

// A name with a leading dot is hidden on the host, and the lower-case extension must still match
// the pattern.
TEST_F(Moves, MoveMatchingFindsHiddenFiles) {
  writeFileText(host.startFile(".hidden.txt"), "hidden");
  ASSERT_EQ(0, host.run([] { moveMatching("*.TXT", DATA); }));
  EXPECT_EQ(progressLine(".hidden.txt", DATA), host.transcript);
  EXPECT_EQ("hidden", readFileText(inData(".hidden.txt")));
}

// X.DIR sorts before misc.DIR, so the failed move comes first and the test shows that the loop
// carries on after it.
TEST_F(Moves, MoveMatchingReportsAMatchingDirectoryAsAFailedMove) {
  makeDirectories(host.startFile("X.DIR"));
  writeFileText(host.startFile("misc.DIR"), "list");
  ASSERT_EQ(0, host.run([] { moveMatching("*.DIR", DATA); }));
  EXPECT_EQ(progressLine("X.DIR", DATA) + MOVE_FAILED + progressLine("misc.DIR", DATA),
            host.transcript);
  EXPECT_TRUE(fs::is_directory(host.startFile("X.DIR")));
  EXPECT_EQ("list", readFileText(inData("misc.DIR")));
}

TEST_F(Moves, MoveMatchingWithoutMatchesWritesNothing) {
  writeFileText(host.startFile("a.txt"), "a");
  ASSERT_EQ(0, host.run([] { moveMatching("*.MNU", DATA); }));
  EXPECT_EQ("", host.transcript);
}

// The files stay where the search finds them, yet each may be reported just once.
TEST_F(Moves, MoveMatchingIntoAMissingDirectoryFailsForEachFile) {
  for (const char* name : {"a.mnu", "b.mnu"}) writeFileText(host.startFile(name), name);
  ASSERT_EQ(0, host.run([] { moveMatching("*.MNU", "C:\\BBS\\MENUS\\"); }));
  EXPECT_EQ(progressLine("a.mnu", "C:\\BBS\\MENUS\\") + MOVE_FAILED +
                progressLine("b.mnu", "C:\\BBS\\MENUS\\") + MOVE_FAILED,
            host.transcript);
}

// Runs the full sequence with part of the files present, so that both moved and missing files
// appear. It uses its own host because it needs more directories than the fixture makes.
TEST(MoveFilesIntoPlace, PutsEachGroupIntoItsDirectory) {
  SetupTestHost host;
  for (const char* directory : {"DATA", "MSGS", "ANSI", "MENUS", "FILES/SYSOP"})
    makeDirectories(host.startFile(directory));
  const std::vector<std::pair<const char*, const char*>> placed = {
      {"user.lst", "DATA"},    {"zlog.dat", "DATA"},
      {"misc.DIR", "DATA"},    {"FILETEST.DOC", "FILES/SYSOP"},
      {"general.brd", "MSGS"}, {"WELCOME.ANS", "ANSI"},
      {"help.inf", "ANSI"},    {"CHAT.MSG", "ANSI"},
      {"STRINGS.TXT", "ANSI"}, {"colors.cfg", "ANSI"},
      {"MAIN.MNU", "MENUS"}};
  for (const auto& [name, directory] : placed) writeFileText(host.startFile(name), name);
  // Data files are moved by a list of names and not by a *.DAT pattern, so a .DAT file outside the
  // list has to stay in the start directory.
  writeFileText(host.startFile("TALVENOR.DAT"), "config");
  PathTable pathTable;
  // Set before setDefaultPaths, which builds the other entries from it, and without a closing
  // backslash, because the suffixes begin with one.
  pathTable[START_PATH] = "C:\\BBS";
  setDefaultPaths(pathTable);

  ASSERT_EQ(0, host.run([&] { moveFilesIntoPlace(pathTable); }));
  for (const auto& [name, directory] : placed) {
    EXPECT_EQ(name, readFileText(host.startFile(std::string(directory) + "/" + name))) << name;
    EXPECT_FALSE(fileExists(host.startFile(name))) << name;
  }
  EXPECT_TRUE(fileExists(host.startFile("TALVENOR.DAT")));

  const std::string& out = host.transcript;
  size_t failures = 0;
  for (size_t at = out.find(MOVE_FAILED); at != std::string::npos;
       at = out.find(MOVE_FAILED, at + 1))
    ++failures;
  // 13 of the 15 data files and 3 of the 4 message files are missing.
  EXPECT_EQ(16u, failures);

  // Each search starts behind the previous match, so the lines must appear in this order; other
  // lines may stand between them.
  size_t position = 0;
  for (const std::string& expected : std::vector<std::string>{
           "< Moving data files into DATA directory >", progressLine("user.lst", DATA),
           progressLine("names.lst", DATA) + MOVE_FAILED, progressLine("zlog.dat", DATA),
           progressLine("misc.DIR", DATA), progressLine("FILETEST.DOC", "C:\\BBS\\FILES\\SYSOP\\"),
           std::string("< Moving message files into MSGS directory >"),
           progressLine("email.brd", "C:\\BBS\\MSGS\\") + MOVE_FAILED,
           progressLine("general.brd", "C:\\BBS\\MSGS\\"),
           std::string("< Moving text files into AFILES directory >"),
           progressLine("WELCOME.ANS", "C:\\BBS\\ANSI\\"),
           progressLine("help.inf", "C:\\BBS\\ANSI\\"), progressLine("CHAT.MSG", "C:\\BBS\\ANSI\\"),
           progressLine("STRINGS.TXT", "C:\\BBS\\ANSI\\"),
           std::string("< Moving color configuration files into AFILES directory >"),
           progressLine("colors.cfg", "C:\\BBS\\ANSI\\"),
           std::string("< Moving menu files into MENUS directory >"),
           progressLine("MAIN.MNU", "C:\\BBS\\MENUS\\")}) {
    size_t found = out.find(expected, position);
    ASSERT_NE(std::string::npos, found) << expected;
    position = found + expected.size();
  }
}

}  // namespace
