/*
 * Holds the default configuration record against a byte image assembled by hand, then checks how
 * reading and writing end when a file is short, missing, read-only or out of disk space. The image
 * is built from literal offsets and values, so a field that moves in the record shows up as a
 * difference. Tests that expect a run-time error pass a small program body to runProgramWith and
 * look at the exit code; the others call the functions directly. Files pass between the steps of a
 * test through the scratch directory.
 */
#include "datafiles/system_config.h"

#include <sys/stat.h>

#include <filesystem>

#include "datafiles/string_dat.h"
#include "platform/program.h"
#include "testsupport/data_file_test_support.h"

namespace {

// The initialisers are positional, so their order must follow InstallPaths. The read-back test
// spells out the DATA and ANSI values again and must change with them.
InstallPaths installPaths() {
  return {"C:\\BBS\\DATA\\", "C:\\BBS\\ANSI\\",   "C:\\BBS\\MENUS\\", "C:\\BBS\\TRAP\\",
          "C:\\BBS\\MSGS\\", "C:\\BBS\\TFILES\\", "C:\\BBS\\TEMP\\",  "C:\\BBS\\SWAP\\"};
}

// Level table values by index, as the layout states them.
uint16_t levelValue(int table, int n) {
  switch (table) {
    // The bounds rise, so the first one that holds decides: 249 fails n <= 239 and meets n <= 249,
    // giving 200; 250 has a step of its own, and 251 to 255 fall through to 6000.
    case 1:
      if (n <= 9) return 1;
      if (n <= 19) return 10;
      if (n <= 29) return 20;
      if (n <= 39) return 40;
      if (n <= 49) return 50;
      if (n <= 59) return 80;
      if (n <= 69) return 90;
      if (n <= 79) return 100;
      if (n <= 89) return 110;
      if (n <= 99) return 120;
      if (n <= 199) return 130;
      if (n <= 239) return 150;
      if (n <= 249) return 200;
      if (n == 250) return 250;
      return 6000;
    case 2:
      if (n <= 19) return 1;
      if (n <= 29) return 3;
      if (n <= 49) return 5;
      if (n <= 99) return 10;
      if (n <= 199) return 15;
      return 20;
    case 3:
      return n <= 19 ? 2 : n <= 59 ? 3 : 5;
    case 4:
      return n <= 19 ? 2 : n <= 59 ? 5 : 10;
    // Table 5 ends up here, with 100 at every index.
    default:
      return 100;
  }
}

// TALVENOR.DAT of the installation above on 5 Feb 1996, from the layout.
Bytes expectedDefaultConfig() {
  // Bytes not placed below stay 0, so the comparison also holds the writer to zeros in the gaps
  // between fields.
  Bytes e(5721, 0);
  const InstallPaths p = installPaths();
  // The path fields from here to 480 lie 80 bytes apart: a length byte and up to 79 characters.
  place(e, 0, ps(p.data));
  place(e, 80, ps(p.ansi));
  place(e, 160, ps(p.menus));
  place(e, 240, ps(p.trap));
  place(e, 320, ps(p.msgs));
  place(e, 400, ps(p.tfiles));
  place(e, 480, ps(p.temp));
  place(e, 560, ps("Talvenor BBS"));
  place(e, 641, ps("000-000-0000"));
  place(e, 654, ps("Talvenor Beta Tester"));
  place(e, 685, le16(9999));
  place(e, 697, ps("QUILT"));
  place(e, 739, ps("BEACON"));
  place(e, 770, le16(60));
  place(e, 772, ps("02/05/96"));
  const char* levels[] = {"s255", "s250", "s199", "s230", "s250", "s255", "s11",  "s11",  "s100",
                          "s100", "s100", "s100", "s50",  "s230", "s255", "s200", "s255", "s21"};
  // An entry takes 21 bytes, a length byte and up to 20 characters, so the last one starts at 805
  // + 357 = 1162.
  for (int k = 0; k < 18; ++k) place(e, 805 + 21 * k, ps(levels[k]));
  place(e, 1283, {20, 5, 20, 3, 15, 255, 200, 200, 4, 20, 7, 5});
  place(e, 1295, le16(10));
  place(e, 1297, le16(100));
  place(e, 1299, {7, 3, 80, 24});
  place(e, 1321, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0});
  place(e, 1339, le16(1));
  place(e, 1341, {0xFF, 0xFF});
  place(e, 1343, le16(2));
  place(e, 1345, le16(5));
  place(e, 1365, {1, 1, 1, 0, 1, 1});
  place(e, 1371, {'1'});
  place(e, 1372, Bytes(1, 0) + Bytes(50, '0'));
  struct Row {
    uint8_t first;
    const char* ext;
    const char* commands[5];
    int16_t last;
  } rows[] = {
      {1, "ZIP", {"/1", "PKZIP -aex %F %I", "PKUNZIP %F %I", "PKUNZIP -t %F", "PKZIP -z %F"}, 0},
      {0, "ARC", {"/2", "PKPAK a %F %I", "PKUNPAK %F %I", "PKUNPAK -t %F", "PKPAK x %F"}, 0},
      {0, "PAK", {"/2", "PAK a %F %I", "PAK e %F %I", "PAK t %F", ""}, -1},
      {0, "LZH", {"/4", "LHARC a %F %I", "LHARC e %F %I", "LHARC t %F", ""}, 0},
      {0, "ZOO", {"/3", "ZOO aP: %F %I", "ZOO x %F %I", "ZOO xNd %F", "ZOO cA %F"}, 0},
      {0, "", {"DWC v %F", "DWC a %F %I", "DWC x %F %I", "DWC t %F", ""}, 0},
  };
  for (int k = 0; k < 6; ++k) {
    // A row takes 137 bytes: one byte, the extension at +1, five commands of 26 bytes from +5 to
    // +134, and a word at +135. The last row starts at 1423 + 685 = 2108.
    size_t at = 1423 + 137 * k;
    place(e, at, {rows[k].first});
    place(e, at + 1, ps(rows[k].ext));
    for (int c = 0; c < 5; ++c) place(e, at + 5 + 26 * c, ps(rows[k].commands[c]));
    // The cast keeps the bit pattern, so the -1 of the PAK row is expected as FF FF.
    place(e, at + 135, le16(static_cast<uint16_t>(rows[k].last)));
  }
  place(e, 2110, bytesOf("DWC"));
  place(e, 2519, ps("Talvenor BBS  000-000-0000"));
  place(e, 2762, {1, 0, 3, 10, 100, 0, 0});
  place(e, 2769, ps("COM1"));
  place(e, 2780, le16(500));
  place(e, 2782, le16(100));
  place(e, 2784, {20, 20});
  place(e, 2816, {20, 20});
  place(e, 2822, {0x20, 0x01, 0x00});
  place(e, 2827, {50, 50});
  place(e, 2836, ps("MAIN"));
  place(e, 2871, ps("BULLET"));
  // A table is 256 words, or 512 bytes, so the fifth ends at 2895 + 2560 = 5455, exactly where the
  // next date begins.
  for (int t = 1; t <= 5; ++t)
    for (int n = 0; n < 256; ++n) place(e, 2895 + 512 * (t - 1) + 2 * n, le16(levelValue(t, n)));
  place(e, 5455, ps("02/05/96"));
  place(e, 5464, {1, 0});
  place(e, 5466, le16(1));
  place(e, 5470, le16(1));
  place(e, 5519, {0, 0, 1});
  place(e, 5522, ps(p.swap));
  return e;
}

// Copies the record's fixed array into the string type of the helpers, which gives the tests
// substr and comparison by value.
Bytes recordBytes(const SystemConfigRecord& config) {
  return Bytes(config.bytes.data(), config.bytes.size());
}

class SystemConfig : public InScratchDirectory {};

TEST_F(SystemConfig, TheDefaultFileIsTheLayoutByteForByte) {
  writeSystemConfig(installPaths(), fixedClock());
  Bytes file = fileBytes("TALVENOR.DAT");
  EXPECT_EQ("", firstDifference(expectedDefaultConfig(), file));
}

TEST_F(SystemConfig, TheBytesTheLayoutSinglesOut) {
  Bytes r = recordBytes(buildDefaultSystemConfig(installPaths(), fixedClock()));
  // A wrong size ends the test here, because the checks below index and cut at fixed offsets.
  ASSERT_EQ(5721u, r.size());
  // Row 6's extension reads as empty while "DWC" stays behind its length.
  EXPECT_EQ(0, r[2109]);
  EXPECT_EQ(bytesOf("DWC"), r.substr(2110, 3));
  // An empty string over fifty "0" bytes.
  EXPECT_EQ(Bytes(1, 0) + Bytes(50, 0x30), r.substr(1372, 51));
  // The sets.
  EXPECT_EQ(Bytes({0x20, 0x01, 0x00}), r.substr(2822, 3));
  EXPECT_EQ(Bytes(4, 0), r.substr(2818, 4));
  EXPECT_EQ(Bytes(4, 0), r.substr(2829, 4));
  EXPECT_EQ(Bytes(3, 0), r.substr(2833, 3));
  // The name and number line: 12 + 2 + 12 characters.
  EXPECT_EQ(26, r[2519]);
}

TEST_F(SystemConfig, LevelTablesChangeAtTheirBoundaries) {
  SystemConfigRecord config = buildDefaultSystemConfig(installPaths(), fixedClock());
  auto entry = [&](int table, int n) {
    return getWord(config.bytes.data(), 2895 + 512 * (table - 1) + 2 * n);
  };
  // The expected values are literals rather than calls to levelValue, so a slip in that function
  // cannot hide the same slip in the record. Pairs such as 19 and 20 stand on both sides of a
  // step.
  struct {
    int table, index;
    uint16_t value;
  } cases[] = {{1, 0, 1},      {1, 9, 1},      {1, 10, 10}, {1, 249, 200}, {1, 250, 250},
               {1, 251, 6000}, {1, 255, 6000}, {2, 19, 1},  {2, 20, 3},    {3, 19, 2},
               {3, 20, 3},     {3, 59, 3},     {3, 60, 5},  {4, 19, 2},    {4, 20, 5},
               {4, 59, 5},     {4, 60, 10},    {5, 0, 100}, {5, 255, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(c.value, entry(c.table, c.index)) << "table " << c.table << " index " << c.index;
}

TEST_F(SystemConfig, APathOf79CharactersIsStoredWholeAndOneOf80IsCut) {
  InstallPaths paths = installPaths();
  // 3 + 75 + 1 characters make 79, the most a path field holds; the next path has 80. Cutting it
  // drops the closing backslash, so the stored text ends in M.
  std::string path79 = "C:\\" + std::string(75, 'D') + "\\";
  std::string path80 = "C:\\" + std::string(76, 'M') + "\\";
  ASSERT_EQ(79u, path79.size());
  ASSERT_EQ(80u, path80.size());
  paths.data = path79;
  // The msgs field covers 320 to 399, so an 80th character would land on 400, the length byte of
  // tfiles.
  paths.msgs = path80;
  paths.swap = path80;
  SystemConfigRecord config = buildDefaultSystemConfig(paths, fixedClock());
  EXPECT_EQ(path79, configDataPath(config));
  EXPECT_EQ(path80.substr(0, 79), configMsgsPath(config));
  EXPECT_EQ(79, config.bytes[5522]);
  // The cut path leaves the field behind it untouched.
  EXPECT_EQ(ps(installPaths().tfiles), Bytes(config.bytes.data() + 400, 1 + config.bytes[400]));
}

TEST_F(SystemConfig, WritingTwiceLeavesOneRecord) {
  // The old file is longer than a record: overwriting it in place would leave 9000 bytes and
  // appending would leave more, so 5721 shows that its contents were replaced.
  writeFileBytes(scratch.file("TALVENOR.DAT"), Bytes(9000, 0xAA));
  writeSystemConfig(installPaths(), fixedClock());
  writeSystemConfig(installPaths(), fixedClock());
  EXPECT_EQ(5721u, fileBytes("TALVENOR.DAT").size());
}

TEST_F(SystemConfig, TheBulletinCreatorReadsItBackUnderItsLowerCaseName) {
  writeSystemConfig(installPaths(), fixedClock());
  SystemConfigRecord config = readSystemConfig();
  EXPECT_EQ("C:\\BBS\\DATA\\", configDataPath(config));
  EXPECT_EQ("C:\\BBS\\ANSI\\", configAnsiPath(config));
}

// Program body for the next two tests. It returns 0 only if the read comes back, so any other exit
// code there comes from the read ending the program.
int readShortConfig(const std::vector<std::string>&) {
  readSystemConfig();
  return 0;
}

TEST_F(SystemConfig, AShortFileStopsTheBulletinCreatorWithError100) {
  // One byte less than a full record. Below, a find result of 0 means that the message opens the
  // transcript.
  writeFileBytes(scratch.file("talvenor.dat"), Bytes(5720, 0));
  std::string transcript;
  HostSetup setup;
  setup.testHooks.transcriptCapture = &transcript;
  EXPECT_EQ(100, runProgramWith(setup, {}, readShortConfig));
  EXPECT_EQ(0u, transcript.find("Runtime error 100 at ")) << transcript;
}

TEST_F(SystemConfig, AMissingFileStopsTheBulletinCreatorWithError2) {
  std::string transcript;
  HostSetup setup;
  setup.testHooks.transcriptCapture = &transcript;
  EXPECT_EQ(2, runProgramWith(setup, {}, readShortConfig));
}

TEST_F(SystemConfig, StatusFileGivesTheDataAndMsgsPaths) {
  Bytes status(5721, 0);
  // The status file keeps these two paths at the same offsets as the configuration record, 0 and
  // 320, so the same accessors serve both.
  place(status, 0, ps("D:\\BBS\\DATA\\"));
  place(status, 320, ps("D:\\BBS\\MSGS\\"));
  writeFileBytes(scratch.file("STATUS.DAT"), status);
  SystemConfigRecord record;
  ASSERT_EQ(LoadResult::Loaded, readStatusFile("STATUS.DAT", record));
  EXPECT_EQ("D:\\BBS\\DATA\\", configDataPath(record));
  EXPECT_EQ("D:\\BBS\\MSGS\\", configMsgsPath(record));
}

TEST_F(SystemConfig, StatusFileIsReadForItsFirst5666BytesAndMayBeShorter) {
  Bytes status(5721, 0x55);
  writeFileBytes(scratch.file("STATUS.DAT"), status);
  SystemConfigRecord record;
  ASSERT_EQ(LoadResult::Loaded, readStatusFile("STATUS.DAT", record));
  // Byte 5665 is the last one taken from the file; 5666 must be 0 although the file holds 0x55
  // there.
  EXPECT_EQ(0x55, record.bytes[5665]);
  EXPECT_EQ(0, record.bytes[5666]);

  Bytes shortStatus = ps("C:\\D\\");  // holds the DATA path only
  writeFileBytes(scratch.file("STATUS.DAT"), shortStatus);
  // The record still holds the 0x55 bytes of the first load, so an empty msgs path shows that a
  // load clears what a 6-byte file does not supply. The lower-case name must find the upper-case
  // file.
  ASSERT_EQ(LoadResult::Loaded, readStatusFile("status.dat", record));
  EXPECT_EQ("C:\\D\\", configDataPath(record));
  EXPECT_EQ("", configMsgsPath(record));
}

TEST_F(SystemConfig, AMissingStatusFileIsReportedNotFatal) {
  SystemConfigRecord record;
  EXPECT_EQ(LoadResult::NotFound, readStatusFile("STATUS.DAT", record));
}

}  // namespace

namespace {

// Writes string.dat first, so part of the disk allowance is gone before the configuration is
// written. The failure line is reached only if that second write returns.
int writeStringsThenConfig(const std::vector<std::string>&) {
  writeStringDat();
  writeSystemConfig(installPaths(), fixedClock());
  ADD_FAILURE() << "a failed write under checking must not return";
  return 0;
}

TEST_F(SystemConfig, AFullDiskStopsTheWriterAndKeepsTheOldFile) {
  // The old file already has the full record size, so only its contents can betray a partial
  // overwrite.
  writeFileBytes(scratch.file("TALVENOR.DAT"), Bytes(SYSTEM_CONFIG_SIZE, 'o'));
  std::string transcript;
  HostSetup setup;
  setup.testHooks.transcriptCapture = &transcript;
  // Room for the 236 bytes of string.dat and 1000 bytes more, so the configuration write runs out
  // partway through the record.
  setup.testHooks.diskFullAfterBytes = 236 + 1000;
  EXPECT_EQ(101, runProgramWith(setup, {}, writeStringsThenConfig));
  EXPECT_EQ(0u, transcript.find("Runtime error 101 at ")) << transcript;
  EXPECT_EQ(236u, fileBytes("string.dat").size());
  EXPECT_EQ(Bytes(SYSTEM_CONFIG_SIZE, 'o'), fileBytes("TALVENOR.DAT"));
  // Counting entries catches a leftover under any name.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path()))
    ++entries;
  EXPECT_EQ(2u, entries) << "string.dat and TALVENOR.DAT, no temporary file";
}

TEST_F(SystemConfig, AReadOnlyFileStopsTheWriterWithError5) {
  // Ten bytes of 1 differ from a new record in both size and contents, so any replacement shows.
  // No disk limit is set here, which leaves the file mode as the cause of the error.
  writeFileBytes(scratch.file("TALVENOR.DAT"), Bytes(10, 1));
  chmod(scratch.file("TALVENOR.DAT").c_str(), 0444);
  std::string transcript;
  HostSetup setup;
  setup.testHooks.transcriptCapture = &transcript;
  EXPECT_EQ(5, runProgramWith(setup, {}, writeStringsThenConfig));
  EXPECT_EQ(0u, transcript.find("Runtime error 005 at ")) << transcript;
  EXPECT_EQ(Bytes(10, 1), fileBytes("TALVENOR.DAT"));
}

}  // namespace
