/*
 * Checks the default area and list files against images built at literal offsets, and the field
 * readers on records filled by hand. The edge cases are a start directory at the drive's root, a
 * path too long for its field and a length byte above the capacity.
 */
#include "datafiles/file_areas.h"

#include "testsupport/data_file_test_support.h"

namespace {

// Places the same path at 54 and 95, as both fields must hold it. Bytes not named here are
// expected to be 0.
Bytes expectedArea(std::string_view name, std::string_view list, std::string_view path,
                   std::string_view access164, std::string_view access206, uint32_t index) {
  Bytes e(237, 0);
  place(e, 0, ps(name));
  place(e, 41, ps(list));
  place(e, 54, ps(path));
  place(e, 95, ps(path));
  place(e, 136, le16(2000));
  place(e, 159, {1, 1});
  place(e, 164, ps(access164));
  place(e, 206, ps(access206));
  place(e, 227, le32(index));
  return e;
}

class FileAreaFiles : public InScratchDirectory {};

TEST_F(FileAreaFiles, TheDefaultUploadsFileHoldsTheTwoAreas) {
  writeDefaultAreas("C:\\BBS");
  Bytes file = fileBytes("uploads.dat");
  ASSERT_EQ(474u, file.size());
  EXPECT_EQ("", firstDifference(expectedArea("SysOp directory", "SYSOP", "C:\\BBS\\FILES\\SYSOP\\",
                                             "s255d255", "s255", 0),
                                file.substr(0, 237)));
  EXPECT_EQ("", firstDifference(
                    expectedArea("Miscellaneous", "MISC", "C:\\BBS\\FILES\\MISC\\", "d30", "", 1),
                    file.substr(237)));
}

TEST_F(FileAreaFiles, AStartDirectoryAtTheRootGivesTwoBackslashes) {
  FileAreaRecord area = buildDefaultFileArea(1, "C:\\");
  // 16 bytes are the length byte and the 15 characters of the path with its doubled backslash.
  EXPECT_EQ(ps("C:\\\\FILES\\MISC\\"), Bytes(area.bytes.data() + 54, 16));
}

TEST_F(FileAreaFiles, PathsAreCutTo40) {
  FileAreaRecord area = buildDefaultFileArea(0, "C:\\" + std::string(30, 'B'));
  // 3 + 30 + 13 = 46 characters, six more than a path field holds.
  std::string path = "C:\\" + std::string(30, 'B') + "\\FILES\\SYSOP\\";
  EXPECT_EQ(ps(path.substr(0, 40)), Bytes(area.bytes.data() + 54, 41));
  EXPECT_EQ(ps(path.substr(0, 40)), Bytes(area.bytes.data() + 95, 41));
  // The second path field ends at 95 + 40 = 135, so a text stored without the cut would spill into
  // this word.
  EXPECT_EQ(2000, getWord(area.bytes.data(), 136));
}

TEST_F(FileAreaFiles, TheEmptyListFileIsOnePlaceholderRecord) {
  writeEmptyDirFile("misc");
  EXPECT_EQ(Bytes(146, 0), fileBytes("misc.DIR"));
}

TEST_F(FileAreaFiles, FieldsReadFromTheirOffsets) {
  Bytes a = expectedArea("Games", "GAMES", "", "", "", 4);
  FileAreaRecord area;
  std::copy(a.begin(), a.end(), area.bytes.begin());
  EXPECT_EQ("Games", fileAreaName(area));
  EXPECT_EQ("GAMES", fileAreaListName(area));

  Bytes f(146, 0);
  place(f, 0, ps("DOOM.ZIP"));
  place(f, 13, ps(std::string(62, 'd')));
  place(f, 76, le16(1234));
  place(f, 79, le16(static_cast<uint16_t>(-3)));
  DirFileRecord file;
  std::copy(f.begin(), f.end(), file.bytes.begin());
  EXPECT_EQ("DOOM.ZIP", dirFileName(file));
  EXPECT_EQ(std::string(62, 'd'), dirFileDescription(file));
  EXPECT_EQ(1234, dirFileDownloadCount(file));
  EXPECT_EQ(-3, dirFileSizeBlocks(file));

  // A damaged length byte never reads into the download count.
  file.bytes[13] = 200;
  EXPECT_EQ(62u, dirFileDescription(file).size());
}

}  // namespace
