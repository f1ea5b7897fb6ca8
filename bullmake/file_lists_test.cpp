// The file list bulletins end to end: uploads.dat and the *.DIR list files
// built byte by byte, `bullmake B` run in the BBS home.
#include <gtest/gtest.h>

#include "bullmake/bullmake_fixture.h"

using namespace bullmake_test;

namespace {

const std::string FL_TOP = C(4) + "\xDA" + rep('\xC4', 12) + "\xC2" + rep('\xC4', 4) + "\xC2" +
                           rep('\xC4', 55) + "\xBF" + CRLF;
const std::string FL_BOTTOM = C(4) + "\xC0" + rep('\xC4', 12) + "\xC1" + rep('\xC4', 4) + "\xC1" +
                              rep('\xC4', 55) + "\xD9" + CRLF;
const std::string TD_HEADINGS = C(4) + " File Name    D-L's   Description" + CRLF + C(4) + "\xDA" +
                                rep('\xC4', 12) + "\xC2" + rep('\xC4', 5) + "\xC2" +
                                rep('\xC4', 58) + "\xBF" + CRLF;
const std::string TD_BOTTOM = C(4) + "\xC0" + rep('\xC4', 12) + "\xC1" + rep('\xC4', 5) + "\xC1" +
                              rep('\xC4', 58) + "\xD9" + CRLF;

std::string flRow(const std::string& name, const std::string& kb, const std::string& description) {
  return C(4) + V + C(5) + name + C(4) + V + C(2) + kb + C(4) + V + C(3) + description + C(4) + V +
         CRLF;
}

std::string tdRow(const std::string& name, const std::string& count,
                  const std::string& description) {
  return C(4) + V + C(3) + name + C(4) + V + C(5) + count + C(4) + V + C(2) + description + C(4) +
         V + CRLF;
}

Bytes dirList(const std::vector<Bytes>& files) {
  std::vector<Bytes> records{Bytes(146, 0)};
  records.insert(records.end(), files.begin(), files.end());
  return joined(records);
}

// Two areas as SETUP ships them: SYSOP with only its placeholder record,
// MISC (list file spelled misc.DIR) with three files.
void twoAreas(BbsHome& home) {
  home.data("uploads.dat",
            joined({fileArea("SysOp directory", "SYSOP"), fileArea("Miscellaneous", "MISC")}));
  home.data("SYSOP.DIR", dirList({}));
  home.data("misc.DIR", dirList({dirFile("FILE1.ZIP", "First file", 3, 12),
                                 dirFile("LONGNAME.TXT", "Second", 7, 20),
                                 dirFile("TINY.TXT", rep('d', 60), 0, 3)}));
}

}  // namespace

TEST(FileListBulletin, ListsEveryAreaWithSizesInKilobytesRoundedHalfUp) {
  BbsHome home;
  twoAreas(home);
  home.bulletins({placeholder(), bulletin("All files", "FL", "BULLETF.MSG", 0)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string expected = C(3) + "All files" + CRLF + CRLF + C(5) + "SysOp directory" + CRLF +
                         FL_TOP + FL_BOTTOM + CRLF + C(5) + "Miscellaneous" + CRLF + FL_TOP +
                         flRow("FILE1.ZIP", "   2", "First file " + sp(44)) +
                         flRow("LONGNAME.TXT", "   3", "Second " + sp(48)) +
                         flRow("TINY.TXT", "   0", rep('d', 60) + " ") + FL_BOTTOM;
  EXPECT_EQ(home.bulletinText("BULLETF.MSG"), expected);
}

TEST(FileListBulletin, EmptyAreaFileGivesOnlyTheHeader) {
  BbsHome home;
  home.data("uploads.dat", Bytes());
  home.bulletins({placeholder(), bulletin("Files", "FL", "F.MSG", 0)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  EXPECT_EQ(home.bulletinText("F.MSG"), C(3) + "Files" + CRLF);
}

TEST(TopDownloadsBulletin, RanksAcrossAreasEqualCountsInTheOrderMetAndLeavesEmptyRows) {
  BbsHome home;
  home.data("uploads.dat", joined({fileArea("First", "AREA1"), fileArea("Second", "AREA2")}));
  home.data("AREA1.DIR",
            dirList({dirFile("ONE.ZIP", "One", 7, 10), dirFile("ZERO.ZIP", "Never fetched", 0, 10),
                     dirFile("BIG.ZIP", "Big", 100, 10)}));
  home.data("AREA2.DIR", dirList({dirFile("TWO.ZIP", "Two", 7, 10),
                                  dirFile("NEG.ZIP", "Damaged count", -3, 10)}));
  home.bulletins({placeholder(), bulletin("Most wanted", "TD", "BULLETT.MSG", 5)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string expected = C(3) + "Most wanted" + CRLF + TD_HEADINGS +
                         tdRow("BIG.ZIP", "  100", "Big" + sp(55)) +
                         tdRow("ONE.ZIP", "    7", "One" + sp(55)) +
                         tdRow("TWO.ZIP", "    7", "Two" + sp(55)) + CRLF + CRLF + TD_BOTTOM;
  EXPECT_EQ(home.bulletinText("BULLETT.MSG"), expected);
}

TEST(TopDownloadsBulletin, KeepsTheTwentyMostDownloadedOfManyFiles) {
  BbsHome home;
  std::vector<Bytes> files;
  for (int count = 1; count <= 22; ++count) {
    files.push_back(dirFile("F" + std::to_string(count) + ".ZIP", "", count, 1));
  }
  home.data("uploads.dat", fileArea("Only", "ONLY"));
  home.data("ONLY.DIR", dirList(files));
  home.bulletins(
      {placeholder(), bulletin("Top", "TD", "T20.MSG", 20), bulletin("Top", "TD", "T3.MSG", 3)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  std::string rows;
  for (int count = 22; count >= 3; --count) {
    std::string name = "F" + std::to_string(count) + ".ZIP";
    rows += tdRow(name, (count < 10 ? "    " : "   ") + std::to_string(count), sp(58));
  }
  EXPECT_EQ(home.bulletinText("T20.MSG"), C(3) + "Top" + CRLF + TD_HEADINGS + rows + TD_BOTTOM);
  EXPECT_EQ(home.bulletinText("T3.MSG"),
            C(3) + "Top" + CRLF + TD_HEADINGS + tdRow("F22.ZIP", "   22", sp(58)) +
                tdRow("F21.ZIP", "   21", sp(58)) + tdRow("F20.ZIP", "   20", sp(58)) + TD_BOTTOM);
}

TEST(TopDownloadsBulletin, EmptyAreaFileGivesTheBoxWithEmptyLines) {
  BbsHome home;
  home.data("uploads.dat", Bytes());
  home.bulletins({placeholder(), bulletin("Top", "TD", "T.MSG", 2)});
  ASSERT_EQ(home.run({"B"}).exitCode, 0);
  EXPECT_EQ(home.bulletinText("T.MSG"),
            C(3) + "Top" + CRLF + TD_HEADINGS + CRLF + CRLF + TD_BOTTOM);
}

TEST(FileListBulletin, MissingListFileStopsTheRunAndLeavesWhatWasWritten) {
  BbsHome home;
  home.data("uploads.dat", joined({fileArea("Here", "HERE"), fileArea("Gone", "GONE")}));
  home.data("HERE.DIR", dirList({dirFile("A.ZIP", "a", 1, 8)}));
  home.bulletins({placeholder(), bulletin("Files", "FL", "F.MSG", 0)});
  BinaryResult result = home.run({"B"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.out.find("Runtime error 002 at "), std::string::npos) << result.out;
  EXPECT_EQ(home.bulletinText("F.MSG"), C(3) + "Files" + CRLF + CRLF + C(5) + "Here" + CRLF +
                                            FL_TOP + flRow("A.ZIP", "   1", "a " + sp(53)) +
                                            FL_BOTTOM + CRLF + C(5) + "Gone" + CRLF + FL_TOP);
}
