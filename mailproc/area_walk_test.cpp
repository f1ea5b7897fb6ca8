
/*
 * Tests the walk over BOARDS.DAT, the selection of areas, the listing of a holding directory, the
 * mark file and the console and log reports. The tests work on real files in a scratch directory
 * that SetUp makes the working directory, with one MailRun shared by the helpers. writeAreas has
 * to run before walk or a frame that should find areas, since it also opens the area file;
 * screenText reads the console back from video memory. The tables of cases derive from the same
 * fixture, so they start from the same state.
 */
#include "mailproc/area_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mailproc/area_report.h"
#include "mailproc/holding_directory.h"
#include "mailproc/log.h"
#include "mailproc/mail_run.h"
#include "platform/dos_open.h"
#include "platform/host.h"
#include "platform/io_check.h"
#include "platform/screen.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/dovrecal_output.h"
#include "testsupport/param_names.h"

namespace {

using namespace dovrecal_test;

// BOARDS.DAT in a scratch working directory, opened as the run opens it,
// with the system address 1:3/9.5 and the default origin of FIDONET.DAT.
class AreaWalkTest : public ::testing::Test {
 protected:
  // The host and the screen are set afresh because both are reached through free functions, not
  // through the fixture, and would carry over from the test before.
  void SetUp() override {
    configureHost(HostSetup{});
    resetScreen();
    cwd = std::make_unique<WorkingDirectory>(scratch.path());
    Bytes network = fidonetDatBytes(1, 3, 9, 5, "^1Default ^2origin");
    std::copy(network.begin(), network.end(), run.networkRecord.bytes.begin());
    run.systemAddress = NetworkAddress{1, 3, 9, 5};
  }
  void TearDown() override { cwd.reset(); }

  // Records are laid end to end, so area i begins at byte i * 256; tail goes behind the last one
  // and can stand for a damaged end.
  void writeAreas(const std::vector<AreaFixture>& areas, const std::string& tail = "") {
    Bytes bytes;
    for (const auto& area : areas) bytes += boardRecordBytes(area);
    bytes += bytesOf(tail);
    writeFileBytes(scratch.file("BOARDS.DAT"), bytes);
    ASSERT_TRUE(openBoardFile(run.areaFile, "BOARDS.DAT").ok());
  }

  std::vector<AreaContext> walk() {
    std::vector<AreaContext> areas;
    rewindAreas(run);
    AreaContext context;
    while (readNextArea(run, context)) areas.push_back(context);
    return areas;
  }

  std::string screenText() {
    std::string text;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      // Each cell takes two bytes, the character first and the attribute after it, hence the
      // factor 2 and no attributes in the result.
      std::string line;
      for (int column = 0; column < SCREEN_COLUMNS; ++column)
        line += static_cast<char>(textVideoMemory()[((row - 1) * SCREEN_COLUMNS + column) * 2]);
      // On a row of blanks find_last_not_of gives npos, npos + 1 wraps to 0 and the whole row is
      // erased, so it becomes an empty line.
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    return text;
  }

  // The fixed clock of the host as set up, moved on in the middle of a test.
  static void setClock(const DosDateTime& now) {
    HostSetup setup = hostSetup();
    setup.fixedClock = now;
    configureHost(setup);
  }

  ScratchDir scratch;
  std::unique_ptr<WorkingDirectory> cwd;
  MailRun run;
};

TEST_F(AreaWalkTest, BuildsTheContextOfEachRecord) {
  AreaFixture general;
  general.fileName = "ge^3Nral";
  // The literal is split because a hex escape takes every hex digit that follows: \x035 would be
  // one character. The byte 3 and the 5 behind it are both missing from the expected path.
  general.holdingPath =
      "\x03"
      "5MAIL\\";
  general.originText = "My ^1own origin";
  AreaFixture local = areaHeldIn("local", "LOCAL\\", 2);
  local.areaZone = 2;
  local.areaNet = 40;
  local.areaNode = 7;
  writeAreas({general, local});
  std::vector<AreaContext> areas = walk();
  ASSERT_EQ(2u, areas.size());

  EXPECT_EQ(0, areas[0].recordIndex);
  EXPECT_EQ("GENRAL", areas[0].name);
  EXPECT_EQ("MAIL\\", areas[0].holding);
  EXPECT_EQ("My own origin", areas[0].origin);
  EXPECT_EQ(1, areas[0].type);
  EXPECT_EQ(1, areas[0].address.zone);
  EXPECT_EQ(3, areas[0].address.net);
  EXPECT_EQ(9, areas[0].address.node);
  EXPECT_EQ(5, areas[0].address.point);
  EXPECT_EQ(boardRecordBytes(general),
            Bytes(areas[0].record.bytes.begin(), areas[0].record.bytes.end()));

  // Its own zone brings its own net and node; the point stays the system's.
  EXPECT_EQ(1, areas[1].recordIndex);
  EXPECT_EQ("LOCAL", areas[1].name);
  // An area without origin text falls back on the network record, whose ^1 and ^2 are dropped as
  // well.
  EXPECT_EQ("Default origin", areas[1].origin);
  EXPECT_EQ(2, areas[1].address.zone);
  EXPECT_EQ(40, areas[1].address.net);
  EXPECT_EQ(7, areas[1].address.node);
  EXPECT_EQ(5, areas[1].address.point);
}

TEST_F(AreaWalkTest, AnEmptyFileHasNoAreasAndADamagedTailEndsTheWalk) {
  writeAreas({});
  EXPECT_TRUE(walk().empty());
  closeBoardFile(run.areaFile);
  // 100 bytes are less than a record of 256, so the read gives Truncated and the walk stops
  // without a report.
  writeAreas({areaHeldIn("GENERAL", "ECHO\\", 1)}, std::string(100, 'x'));
  EXPECT_EQ(1u, walk().size());
  EXPECT_EQ(1u, walk().size());  // a second walk starts again from record 0
}

TEST_F(AreaWalkTest, WritesARecordBackInItsOwnPlacePastPassedOverRecords) {
  writeAreas({areaHeldIn("ZERO", "Z\\", 0), areaHeldIn("OFF", "Z\\", 0),
              areaHeldIn("GENERAL", "ECHO\\", 1), areaHeldIn("X", "X\\", 2)});
  rewindAreas(run);
  AreaContext context;
  int written = 0;
  while (readNextArea(run, context)) {
    if (!isAreaSelected(run.options, context)) continue;
    // The counter moves for a written record only: record 2 gets 0x01020304 and record 3 gets
    // 0x01020305, while the two type 0 records before them are read but passed over. An index
    // counting selected areas alone would hit records 0 and 1.
    setBoardNextSerial(context.record, 0x01020304u + written++);
    writeAreaBack(run, context);
  }
  closeBoardFile(run.areaFile);
  Bytes file = readFileBytes(scratch.file("BOARDS.DAT"));
  ASSERT_EQ(4u * 256, file.size());
  // The serial lies at offset 50 of its record, low byte first, so 0x01020304 is stored as 04 03
  // 02 01.
  EXPECT_EQ(Bytes({0x04, 0x03, 0x02, 0x01}), file.substr(2 * 256 + 50, 4));
  EXPECT_EQ(Bytes({0x05, 0x03, 0x02, 0x01}), file.substr(3 * 256 + 50, 4));
  EXPECT_EQ(Bytes(4, 0), file.substr(0 * 256 + 50, 4));
  EXPECT_EQ(Bytes(4, 0), file.substr(1 * 256 + 50, 4));
}

TEST_F(AreaWalkTest, AFailedReadIsReportedAndEndsTheWalk) {
  writeAreas({areaHeldIn("GENERAL", "ECHO\\", 1)});
  ::close(run.areaFile.file.fd);  // every read now fails
  // The descriptor is gone under the open file, so rewindAreas or the first read fails; either way
  // readNextArea prints the same text.
  EXPECT_TRUE(walk().empty());
  EXPECT_NE(std::string::npos,
            screenText().find("  -   Error occurred while reading BOARDS.DAT   -"));
  // The number was closed above and the system may hand it out again, so the file object must not
  // keep it for a later close.
  run.areaFile.file.fd = -1;
}

TEST_F(AreaWalkTest, AFailedWriteIsReportedAndTheWalkGoesOn) {
  writeAreas({areaHeldIn("GENERAL", "ECHO\\", 1), areaHeldIn("GENERAL", "ECHO\\", 1)});
  closeBoardFile(run.areaFile);
  ASSERT_EQ(0, dosOpen(run.areaFile.file, "BOARDS.DAT", OpenAccess::ReadOnly).error);
  int seen = 0;
  rewindAreas(run);
  AreaContext context;
  while (readNextArea(run, context)) {
    ++seen;
    writeAreaBack(run, context);
  }
  // Each record once, in its place, although no write went through.
  EXPECT_EQ(2, seen);
  EXPECT_EQ(1, context.recordIndex);
  EXPECT_NE(std::string::npos,
            screenText().find("  -   Error occurred while writing BOARDS.DAT   -"));
}

struct SelectionCase {
  int16_t type;
  uint8_t flags;
  bool echoOnly, xmailOnly, xbase;
  bool selected;
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << "type " << c.type << " flags " << int(c.flags) << (c.echoOnly ? " -E" : "")
      << (c.xmailOnly ? " -G" : "") << (c.xbase ? " -T" : "");
}

class AreaSelectionTest : public AreaWalkTest,
                          public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(AreaSelectionTest, FollowsTheSwitchesOfTheRun) {
  const SelectionCase& c = GetParam();
  writeAreas({areaHeldIn("A", "A\\", c.type, c.flags)});
  run.options.echoMailOnly = c.echoOnly;
  run.options.xmailOnly = c.xmailOnly;
  run.options.includeXBase = c.xbase;
  // The walk itself does not select: even the type 0 area comes back, so there is one context in
  // each case.
  std::vector<AreaContext> areas = walk();
  ASSERT_EQ(1u, areas.size());
  EXPECT_EQ(c.selected, isAreaSelected(run.options, areas[0]));
}

// The values stand in the order type, flags, -E, -G, -T, expected. Flag 0x10 is the XBase bit:
// type 2 with it passes only with -T, whereas type 1 with 0x1F passes without. Types 3 and -1 pass
// even with -E and -G both set.
INSTANTIATE_TEST_SUITE_P(
    Table, AreaSelectionTest,
    ::testing::Values(SelectionCase{0, 0, false, false, true, false},
                      SelectionCase{1, 0x0F, false, false, false, true},
                      SelectionCase{1, 0x1F, false, false, false, true},  // XBase: XMail only
                      SelectionCase{1, 0, false, true, false, false},
                      SelectionCase{1, 0, true, false, false, true},
                      SelectionCase{2, 0, false, false, false, true},
                      SelectionCase{2, 0, true, false, false, false},
                      SelectionCase{2, 0, false, true, false, true},
                      SelectionCase{2, 0x10, false, false, false, false},
                      SelectionCase{2, 0x10, false, false, true, true},
                      SelectionCase{3, 0x10, true, true, false, true},  // other types stay
                      SelectionCase{-1, 0, true, true, false, true}),
    ReadableParamName());

TEST_F(AreaWalkTest, TypeLabelsAndStartingMarks) {
  writeAreas({areaHeldIn("E", "E\\", 1), areaHeldIn("X", "X\\", 2), areaHeldIn("O", "O\\", 7)});
  std::vector<AreaContext> areas = walk();
  ASSERT_EQ(3u, areas.size());
  EXPECT_STREQ("EchoMail", areaTypeLabel(areas[0]));
  EXPECT_STREQ("XMail    ", areaTypeLabel(areas[1]));
  EXPECT_STREQ("XMail    ", areaTypeLabel(areas[2]));
  EXPECT_EQ(1, startingMark(areas[0]));
  EXPECT_EQ(0, startingMark(areas[1]));
  EXPECT_EQ(0, startingMark(areas[2]));
}

// --- The holding directory ---------------------------------------------------

class HoldingDirectoryTest : public AreaWalkTest {
 protected:
  void SetUp() override {
    AreaWalkTest::SetUp();
    makeDirectories(scratch.file("hold"));
    for (const char* name :
         {"1.MSG", "2.msg", "10.MSG", "0007.MSG", "12abc.MSG", "x.MSG", "5.TXT", ".9.MSG"})
      writeFileText(scratch.file(std::string("hold/") + name), "m");
    makeDirectories(scratch.file("hold/3.MSG"));
    writeFileText(scratch.file("hold/4.MSG"), "read-only");
    chmod(scratch.file("hold/4.MSG").c_str(), 0444);
  }

  // The order in which a directory is listed is not fixed, so the result is sorted by name before
  // it is compared. The holding path is in upper case while the directory is hold, so the lookup
  // has to ignore case.
  std::vector<HoldingMessage> listFor(int16_t type) {
    AreaContext context;
    context.type = type;
    context.holding = "HOLD\\";
    std::vector<HoldingMessage> messages = listHoldingDirectory(context);
    std::sort(messages.begin(), messages.end(),
              [](const auto& a, const auto& b) { return a.fileName < b.fileName; });
    return messages;
  }

  static std::string describe(const std::vector<HoldingMessage>& messages) {
    std::string text;
    for (const auto& m : messages) text += m.fileName + "=" + std::to_string(m.number) + " ";
    return text;
  }
};

TEST_F(HoldingDirectoryTest, EchoMailLeavesOutTheHighWaterMessage) {
  std::vector<HoldingMessage> messages = listFor(1);
  // The number is the leading digits: 12abc gives 12 and x gives 0. 5.TXT, .9.MSG and the
  // directory 3.MSG are absent, the read-only 4.MSG is not.
  EXPECT_EQ("0007.MSG=7 10.MSG=10 12abc.MSG=12 2.msg=2 4.MSG=4 x.MSG=0 ", describe(messages));
  EXPECT_EQ(12, highestMessageNumber(messages));
  EXPECT_EQ(describe(messages), describe(listFor(5)));
}

TEST_F(HoldingDirectoryTest, XMailCountsOneMsgToo) {
  EXPECT_EQ("0007.MSG=7 1.MSG=1 10.MSG=10 12abc.MSG=12 2.msg=2 4.MSG=4 x.MSG=0 ",
            describe(listFor(2)));
}

TEST_F(HoldingDirectoryTest, AMissingDirectoryListsNothing) {
  AreaContext context;
  context.holding = "NOWHERE\\";
  EXPECT_TRUE(listHoldingDirectory(context).empty());
  EXPECT_EQ(0, highestMessageNumber({}));
}

TEST_F(HoldingDirectoryTest, ALongRunOfDigitsDoesNotOverflow) {
  // Twenty nines fit no 32-bit integer; the number comes out as 999999999, nine digits, which
  // does.
  writeFileText(scratch.file("hold/99999999999999999999.MSG"), "m");
  std::vector<HoldingMessage> messages = listFor(1);
  EXPECT_EQ(999999999, highestMessageNumber(messages));
}

// --- HI-WATER.MRK -------------------------------------------------------------

TEST_F(AreaWalkTest, MarksAreStoredInTwoBytesAndReadBack) {
  makeDirectories(scratch.file("hold"));
  AreaContext context;
  context.holding = "HOLD\\";
  context.type = 2;
  // The mark is signed and stored low byte first: -2 is 0xFFFE, so FE FF, and reads back as -2,
  // not 65534.
  context.mark = -2;
  EXPECT_TRUE(saveMark(context).ok());
  EXPECT_EQ(Bytes({0xFE, 0xFF}), readFileBytes(scratch.file("hold/HI-WATER.MRK")));
  context.mark = 0;
  loadMark(context);
  EXPECT_EQ(-2, context.mark);
  // An existing longer file keeps its tail; only the first two bytes change.
  writeFileBytes(scratch.file("hold/HI-WATER.MRK"), Bytes({1, 2, 3, 4}));
  context.mark = 0x0201 + 0x0101;
  EXPECT_TRUE(saveMark(context).ok());
  EXPECT_EQ(Bytes({0x02, 0x03, 3, 4}), readFileBytes(scratch.file("hold/HI-WATER.MRK")));
}

struct MarkCase {
  int16_t type;
  const char* content;  // nullptr: no file
  int16_t mark;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
  *os << "type " << c.type
      << (c.content ? " file of " + std::to_string(std::string(c.content).size()) + " bytes"
                    : " no file");
}

class LoadMarkTest : public AreaWalkTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(LoadMarkTest, AMissingOrShortFileGivesTheStartingMark) {
  makeDirectories(scratch.file("hold"));
  // The file is written in lower case although saveMark's tests use HI-WATER.MRK, so loadMark has
  // to find it whatever the case.
  if (GetParam().content) writeFileText(scratch.file("hold/hi-water.mrk"), GetParam().content);
  AreaContext context;
  context.holding = "HOLD\\";
  context.type = GetParam().type;
  context.mark = 1234;  // what an area before left: never carried over
  loadMark(context);
  EXPECT_EQ(GetParam().mark, context.mark);
}

// Fewer than two bytes count as no mark: the single byte 0C gives 1 for type 1 and x gives 0 for
// type 2. Two bytes are read low first, 0C 01 as 0x010C = 268, and what stands behind them is
// ignored.
INSTANTIATE_TEST_SUITE_P(Files, LoadMarkTest,
                         ::testing::Values(MarkCase{1, nullptr, 1}, MarkCase{2, nullptr, 0},
                                           MarkCase{1, "", 1}, MarkCase{2, "x", 0},
                                           MarkCase{1, "\x0C", 1}, MarkCase{1, "\x0C\x01", 268},
                                           MarkCase{2, "AB junk", 0x4241}),
                         ReadableParamName());

TEST_F(AreaWalkTest, AMarkThatCannotBeStoredIsLeftAloneAndSaysWhy) {
  AreaContext context;
  context.holding = "NO\\SUCH\\DIR\\";
  context.mark = 5;
  // DOS error 3 is path not found; below, 5 is access denied.
  EXPECT_EQ(3, saveMark(context).error);
  makeDirectories(scratch.file("ro"));
  writeFileBytes(scratch.file("ro/HI-WATER.MRK"), Bytes({9, 0}));
  chmod(scratch.file("ro/HI-WATER.MRK").c_str(), 0444);
  context.holding = "RO\\";
  DosResult refused = saveMark(context);
  EXPECT_EQ(5, refused.error);
  EXPECT_EQ(scratch.file("ro/HI-WATER.MRK"), refused.hostPath);
  EXPECT_EQ(Bytes({9, 0}), readFileBytes(scratch.file("ro/HI-WATER.MRK")));
}

// --- The report ----------------------------------------------------------------

TEST_F(AreaWalkTest, AreaLogLinesFollowTheLevel) {
  writeFileText(scratch.file("DOVRECAL.LOG"), "");
  setClock(DosDateTime{1996, 2, 5, 1, 13, 45, 30, 0});
  struct Step {
    int16_t level;
    int count;
  };
  openLog(run.log, run.options.noLog);
  // Levels 0 and -1 write nothing. Level 1 writes the Inbound line only for a count above 0, level
  // 2 for any count; level 7 follows level 1, not 2. The Reset line comes at every level above 0.
  for (Step step :
       {Step{0, 5}, Step{1, 0}, Step{1, 3}, Step{2, 0}, Step{7, 0}, Step{7, 2}, Step{-1, 9}}) {
    run.options.logLevel = step.level;
    logArea(run, "Inbound - %s: level %d count %d", step.count, "A", step.level, step.count);
    logAreaAlways(run, "Reset - %s: level %d", "A", step.level);
  }
  closeLog(run.log);
  EXPECT_EQ(
      "\r\n--------  Mon 05 Feb 1996\r\n"
      "13:45:30  Reset - A: level 1\r\n"
      "13:45:30  Inbound - A: level 1 count 3\r\n"
      "13:45:30  Reset - A: level 1\r\n"
      "13:45:30  Inbound - A: level 2 count 0\r\n"
      "13:45:30  Reset - A: level 2\r\n"
      "13:45:30  Reset - A: level 7\r\n"
      "13:45:30  Inbound - A: level 7 count 2\r\n"
      "13:45:30  Reset - A: level 7\r\n",
      readFileText(scratch.file("DOVRECAL.LOG")));
}

TEST_F(AreaWalkTest, ALogLineTakesTheTimeWhenItIsWritten) {
  setClock(DosDateTime{1996, 2, 5, 1, 23, 59, 58, 0});
  openLog(run.log, run.options.noLog);
  writeLog(run.log, "first");
  // The clock passes midnight while the log is open: the time changes but no second date heading
  // is written.
  setClock(DosDateTime{1996, 2, 6, 2, 0, 0, 1, 0});
  writeLog(run.log, "second");
  closeLog(run.log);
  EXPECT_EQ("\r\n--------  Mon 05 Feb 1996\r\n23:59:58  first\r\n00:00:01  second\r\n",
            readFileText(scratch.file("DOVRECAL.LOG")));
}

TEST_F(AreaWalkTest, QuietModeShowsNoAreaLine) {
  writeAreas({areaHeldIn("GENERAL", "ECHO\\", 1)});
  run.options.quiet = true;
  int worked = 0;
  // Quiet mode silences the three area calls, but the heading and the totals still appear; the
  // blank first row is the line break runFunctionFrame writes.
  runFunctionFrame(run, "Heading...\r\n", [&](AreaContext& area) {
    beginAreaLine(run, area, "Inbound: ");
    showProgress(run, "%d.MSG", 5);
    endAreaLine(run, "%d of %d messages\r\n", 1, 2);
    ++worked;
  });
  finishFunction(run, "Totals %d\r\n", "Log totals %d", worked);
  EXPECT_EQ(1, worked);
  EXPECT_EQ("\nHeading...\nTotals 1\n", screenText().substr(0, 21));
}

TEST_F(AreaWalkTest, TheAreaLineShowsProgressAndResultInOnePlace) {
  writeAreas({areaHeldIn("verylongname", "X\\", 2)});
  runFunctionFrame(run, "Heading...\r\n", [&](AreaContext& area) {
    beginAreaLine(run, area, "Outbound: ");
    showProgress(run, "#%d --> %d.MSG", 1, 20);
    endAreaLine(run, "%d of %d messages\r\n", 1, 1);
  });
  finishFunction(run, "Outbound totals: %d\r\n", "x", 1);
  // The heading is missing because it is written in quiet mode only. The name is cut to eight
  // characters, and the blank row comes from the line break finishFunction adds.
  EXPECT_EQ("\nArea: VERYLONG  Type: XMail      Outbound: 1 of 1 messages\n\nOutbound totals: 1\n",
            screenText().substr(0, 80));
}

}  // namespace
