// The file list bulletins end to end: uploads.dat and the *.DIR list files
// built byte by byte, `bullmake B` run in the BBS home.
#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/bullmake_home.h"

using namespace bullmake_test;

namespace {

// The box is spelled out in code page 437 bytes instead of calling the program's boxRule, so that
// an error there shows up. The columns are 12, 4 and 55 wide.
const std::string FL_TOP = C(4) + "\xDA" + rep('\xC4', 12) + "\xC2" + rep('\xC4', 4) + "\xC2" +
                           rep('\xC4', 55) + "\xBF" + CRLF;
const std::string FL_BOTTOM = C(4) + "\xC0" + rep('\xC4', 12) + "\xC1" + rep('\xC4', 4) + "\xC1" +
                              rep('\xC4', 55) + "\xD9" + CRLF;
// The TD box differs from the FL box in its columns, 12, 5 and 58, and has a line of headings
// above it.
const std::string TD_HEADINGS = C(4) + " File Name    D-L's   Description" + CRLF + C(4) + "\xDA" +
                                rep('\xC4', 12) + "\xC2" + rep('\xC4', 5) + "\xC2" +
                                rep('\xC4', 58) + "\xBF" + CRLF;
const std::string TD_BOTTOM = C(4) + "\xC0" + rep('\xC4', 12) + "\xC1" + rep('\xC4', 5) + "\xC1" +
                              rep('\xC4', 58) + "\xD9" + CRLF;

// Adds only colours and bars; the caller passes kb and description already padded. The name is not
// padded in either kind of row.
std::string flRow(const std::string& name, const std::string& kb, const std::string& description) {
  return C(4) + V + C(5) + name + C(4) + V + C(2) + kb + C(4) + V + C(3) + description + C(4) + V +
         CRLF;
}

// The colours differ from flRow: name 3, count 5 and description 2, against 5, 2 and 3 there.
std::string tdRow(const std::string& name, const std::string& count,
                  const std::string& description) {
  return C(4) + V + C(3) + name + C(4) + V + C(5) + count + C(4) + V + C(2) + description + C(4) +
         V + CRLF;
}

// Puts the zeroed record 0 in front, since the program skips the first record of a list;
// dirList({}) is thus a valid list without files.
Bytes dirList(const std::vector<Bytes>& files) {
  std::vector<Bytes> records{Bytes(146, 0)};
  records.insert(records.end(), files.begin(), files.end());
  return concatenated(records);
}

// Two areas as SETUP ships them: SYSOP with only its placeholder record,
// MISC (list file spelled misc.DIR) with three files.
void twoAreas(BullmakeHome& home) {
  home.data("uploads.dat", concatenated({fileAreaRecordBytes("SysOp directory", "SYSOP"),
                                         fileAreaRecordBytes("Miscellaneous", "MISC")}));
  home.data("SYSOP.DIR", dirList({}));
  // The area says MISC while the file on disk is misc.DIR, so the test also needs the file to be
  // found regardless of case. TINY.TXT has a description longer than the 55 columns.
  home.data("misc.DIR", dirList({dirRecordBytes("FILE1.ZIP", "First file", 3, 12),
                                 dirRecordBytes("LONGNAME.TXT", "Second", 7, 20),
                                 dirRecordBytes("TINY.TXT", rep('d', 60), 0, 3)}));
}

}  // namespace

// The sizes 12, 20 and 3 blocks are 1.5, 2.5 and 0.375 KB and must show as 2, 3 and 0. An area
// without files still gets its name and an empty box, and the 60-character description runs past
// its column uncut, followed by one space.
TEST(FileListBulletin, ListsEveryAreaWithSizesInKilobytesRoundedHalfUp) {
  BullmakeHome home;
  twoAreas(home);
  home.bulletins(
      {placeholderBulletinBytes(), bulletinRecordBytes("All files", "FL", "BULLETF.MSG", 0)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string expected = C(3) + "All files" + CRLF + CRLF + C(5) + "SysOp directory" + CRLF +
                         FL_TOP + FL_BOTTOM + CRLF + C(5) + "Miscellaneous" + CRLF + FL_TOP +
                         flRow("FILE1.ZIP", "   2", "First file " + sp(44)) +
                         flRow("LONGNAME.TXT", "   3", "Second " + sp(48)) +
                         flRow("TINY.TXT", "   0", rep('d', 60) + " ") + FL_BOTTOM;
  EXPECT_EQ(home.bulletinText("BULLETF.MSG"), expected);
}

// The box belongs to an area, so without areas nothing follows the header line.
TEST(FileListBulletin, EmptyAreaFileGivesOnlyTheHeader) {
  BullmakeHome home;
  home.data("uploads.dat", Bytes());
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Files", "FL", "F.MSG", 0)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  EXPECT_EQ(home.bulletinText("F.MSG"), C(3) + "Files" + CRLF);
}

// ONE.ZIP and TWO.ZIP both have 7 downloads, and ONE.ZIP stays ahead because AREA1 is read first.
// The counts 0 and -3 never enter the ranking, so of the five rows asked for the last two are
// blank.
TEST(TopDownloadsBulletin, RanksAcrossAreasEqualCountsInTheOrderMetAndLeavesEmptyRows) {
  BullmakeHome home;
  home.data("uploads.dat", concatenated({fileAreaRecordBytes("First", "AREA1"),
                                         fileAreaRecordBytes("Second", "AREA2")}));
  home.data("AREA1.DIR", dirList({dirRecordBytes("ONE.ZIP", "One", 7, 10),
                                  dirRecordBytes("ZERO.ZIP", "Never fetched", 0, 10),
                                  dirRecordBytes("BIG.ZIP", "Big", 100, 10)}));
  home.data("AREA2.DIR", dirList({dirRecordBytes("TWO.ZIP", "Two", 7, 10),
                                  dirRecordBytes("NEG.ZIP", "Damaged count", -3, 10)}));
  home.bulletins(
      {placeholderBulletinBytes(), bulletinRecordBytes("Most wanted", "TD", "BULLETT.MSG", 5)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string expected = C(3) + "Most wanted" + CRLF + TD_HEADINGS +
                         tdRow("BIG.ZIP", "  100", "Big" + sp(55)) +
                         tdRow("ONE.ZIP", "    7", "One" + sp(55)) +
                         tdRow("TWO.ZIP", "    7", "Two" + sp(55)) + CRLF + CRLF + TD_BOTTOM;
  EXPECT_EQ(home.bulletinText("BULLETT.MSG"), expected);
}

TEST(TopDownloadsBulletin, KeepsTheTwentyMostDownloadedOfManyFiles) {
  BullmakeHome home;
  std::vector<Bytes> files;
  // Rising counts are the hardest order for the ranking: each new file goes into slot 1 and pushes
  // all the others down, until F1 and F2 fall out at the bottom.
  for (int count = 1; count <= 22; ++count) {
    files.push_back(dirRecordBytes("F" + std::to_string(count) + ".ZIP", "", count, 1));
  }
  home.data("uploads.dat", fileAreaRecordBytes("Only", "ONLY"));
  home.data("ONLY.DIR", dirList(files));
  // T3.MSG comes second and so takes over the ranking made for T20.MSG. Its three rows show that
  // the reuse neither loses files nor counts them twice.
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Top", "TD", "T20.MSG", 20),
                  bulletinRecordBytes("Top", "TD", "T3.MSG", 3)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string rows;
  for (int count = 22; count >= 3; --count) {
    std::string name = "F" + std::to_string(count) + ".ZIP";
    // The padding brings the number to the five columns of the count: four spaces before one
    // digit, three before two.
    rows += tdRow(name, (count < 10 ? "    " : "   ") + std::to_string(count), sp(58));
  }
  EXPECT_EQ(home.bulletinText("T20.MSG"), C(3) + "Top" + CRLF + TD_HEADINGS + rows + TD_BOTTOM);
  EXPECT_EQ(home.bulletinText("T3.MSG"),
            C(3) + "Top" + CRLF + TD_HEADINGS + tdRow("F22.ZIP", "   22", sp(58)) +
                tdRow("F21.ZIP", "   21", sp(58)) + tdRow("F20.ZIP", "   20", sp(58)) + TD_BOTTOM);
}

// Unlike FL, TD draws its box even without areas, with a blank line for each of the two rows asked
// for.
TEST(TopDownloadsBulletin, EmptyAreaFileGivesTheBoxWithEmptyLines) {
  BullmakeHome home;
  home.data("uploads.dat", Bytes());
  home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Top", "TD", "T.MSG", 2)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  EXPECT_EQ(home.bulletinText("T.MSG"),
            C(3) + "Top" + CRLF + TD_HEADINGS + CRLF + CRLF + TD_BOTTOM);
}

// The bulletin is replaced only when it is whole: a run stopped half-way
// leaves last night's, or none where there was none.
TEST(FileListBulletin, MissingListFileStopsTheRunAndKeepsLastNightsBulletin) {
  // Both starting points are tried, since replacing an old bulletin and creating a first one could
  // fail in different ways.
  for (bool hadOne : {true, false}) {
    BullmakeHome home;
    // HERE is listed before GONE, so the run has already produced rows when it meets the missing
    // GONE.DIR. That makes it a stop half-way and not at the start.
    home.data("uploads.dat", concatenated({fileAreaRecordBytes("Here", "HERE"),
                                           fileAreaRecordBytes("Gone", "GONE")}));
    home.data("HERE.DIR", dirList({dirRecordBytes("A.ZIP", "a", 1, 8)}));
    home.bulletins({placeholderBulletinBytes(), bulletinRecordBytes("Files", "FL", "F.MSG", 0)});
    if (hadOne) writeFileText(home.dir.file("ANSI/F.MSG"), "Last night's list\r\n");
    BinaryResult result = home.run({"B"});
    // DOS error 2, file not found; standard output carries it as "Runtime error 002", while
    // standard error names the file.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find("Runtime error 002 at "), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("GONE.DIR"), std::string::npos) << result.err;
    if (hadOne) {
      EXPECT_EQ(home.bulletinText("F.MSG"), "Last night's list\r\n");
    } else {
      EXPECT_FALSE(home.hasBulletin("F.MSG"));
    }
    // Counts whatever is in the ANSI directory, so a leftover under any name fails the test: one
    // entry if there was an old bulletin, otherwise none.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(home.dir.file("ANSI")))
      ++entries;
    EXPECT_EQ(hadOne ? 1u : 0u, entries) << "no temporary file is left";
  }
}
