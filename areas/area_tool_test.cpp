// talvenor-areas end to end: the built program in a scratch BBS, the
// bytes it leaves in FIDONET.DAT and BOARDS.DAT worked out from the record
// tables (address at 0..7 of the network record; in an area record title
// at 0, file name at 41, holding path at 54, textFlags 182, areaFlags 183,
// areaType 188, origin 190, colours 241..244, own address 245..250).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/dovrecal_home.h"
#include "testsupport/record_bytes.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace {

// A PString: the length byte and the characters; the bytes behind stay.
void putRecordText(Bytes& bytes, size_t offset, const std::string& text) {
  // Leaving the bytes behind the text alone matters for the comparisons of whole files: the tool
  // is expected to leave the same remains of a longer earlier text.
  bytes[offset] = static_cast<uint8_t>(text.size());
  for (size_t k = 0; k < text.size(); ++k) bytes[offset + 1 + k] = static_cast<uint8_t>(text[k]);
}

// Bytes of the BBS program's own fields, which the tool must carry through.
Bytes withForeignBytes(Bytes record, uint8_t seed) {
  // Each offset gets a value of its own, seed plus offset cut to a byte, so bytes moved or swapped
  // between fields show up. With seed 1, offset 95 holds 96 and offset 255 wraps to 0. Different
  // seeds keep two records apart.
  for (size_t offset : {95, 100, 115, 160, 161, 170, 184, 186, 251, 253, 255})
    record[offset] = static_cast<uint8_t>(seed + offset);
  return record;
}

// Runs the program inside the scratch BBS with C: mapped to the scratch root. No other drive is
// mapped, which the cases with D: paths depend on.
BinaryResult runAreas(const DovrecalHome& site, const std::vector<std::string>& args) {
  BinaryRun run;
  run.program = "talvenor-areas";
  run.args = args;
  run.directory = site.file("");
  run.env = {{"TALVENOR_DRIVES", "C=" + site.scratch().path()}};
  return runBinary(run);
}

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so the names are sorted before tests compare them with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// The area GENERAL that most tests start from; they copy it and change single fields.
AreaFixture general() {
  AreaFixture area;
  area.holdingPath = "C:\\BBS\\MSGS\\";
  return area;
}

TEST(AreaToolAddress, SetsZoneNetNodePointAndCarriesEveryOtherByteThrough) {
  DovrecalHome site;
  Bytes network = fidonetDatBytes(0, 0, 0, 0, DEFAULT_ORIGIN);
  // Marks bytes 63, 160, 257 and so on through the record. The first lies behind the address at 0
  // to 7 and the origin text, which starts at 8 and takes at most 50 characters, so the marks must
  // survive both commands.
  for (size_t k = 63; k < network.size(); k += 97) network[k] = static_cast<uint8_t>(k);
  network.push_back(0x5A);  // a byte past the record: no business of ours, kept
  writeFileBytes(site.file("DATA/FIDONET.DAT"), network);

  BinaryResult set = runAreas(site, {"address", "2:250/17.3"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "address: 2:250/17.3\n");
  Bytes expected = network;
  // The four numbers sit in consecutive 16-bit fields, in the order in which the address is
  // written.
  put16(expected, 0, 2);
  put16(expected, 2, 250);
  put16(expected, 4, 17);
  put16(expected, 6, 3);
  // The whole file is compared, so a change to a mark or to the extra byte at the end fails as
  // well.
  EXPECT_EQ(readFileBytes(site.file("DATA/FIDONET.DAT")), expected);

  BinaryResult origin = runAreas(site, {"origin", "Riverside (555-0100)"});
  EXPECT_EQ(origin.exitCode, 0) << origin.err;
  // expected still carries the new address, so this also shows that origin leaves it alone.
  putRecordText(expected, 8, "Riverside (555-0100)");
  EXPECT_EQ(readFileBytes(site.file("DATA/FIDONET.DAT")), expected);

  // Reads back what the two earlier runs stored. The colours are those of the fixture, which
  // neither command touched.
  BinaryResult show = runAreas(site, {"address"});
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_EQ(show.out,
            "address: 2:250/17.3\n"
            "origin:  Riverside (555-0100)\n"
            "colours of new areas: 1,3,9,5\n");
}

TEST(AreaToolAreas, SetChangesOnlyTheFieldsNamedAndKeepsOtherRecordsAndADamagedTail) {
  DovrecalHome site;
  AreaFixture second = general();
  second.fileName = "LOCAL";
  second.title = "Local chat";
  second.areaType = 2;
  // The two records carry different seeds, so a record written to the wrong place would be
  // noticed.
  Bytes first = withForeignBytes(boardRecordBytes(general()), 1);
  Bytes other = withForeignBytes(boardRecordBytes(second), 2);
  // Too short for a record of 256 bytes: the tool must not count it as an area, yet has to write
  // it back.
  Bytes tail(100, 0xEE);
  site.writeBoardsBytes(first + other + tail);
  site.holding("GENERAL");

  // The area is named in lower case although the record holds GENERAL. One flag is given in
  // hexadecimal and one in decimal, to cover both forms: 0xE0 and 15, which is 0x0F.
  BinaryResult set = runAreas(site, {"set", "general", "holding=C:\\BBS\\MAIL\\GENERAL",
                                     "type=echomail", "title=Talk of the town", "address=2:250/9",
                                     "text-flags=0xE0", "area-flags=15", "colours=1,2,3,4"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  Bytes expected = first;
  putRecordText(expected, 0, "Talk of the town");
  putRecordText(expected, 54, "C:\\BBS\\MAIL\\GENERAL\\");  // the trailing backslash added
  expected[182] = 0xE0;
  expected[183] = 0x0F;
  put16(expected, 188, 1);
  // The colours 1 to 4 land at offsets 241 to 244 in the order typed.
  for (uint8_t k = 0; k < 4; ++k) expected[241 + k] = static_cast<uint8_t>(k + 1);
  put16(expected, 245, 2);
  put16(expected, 247, 250);
  put16(expected, 249, 9);
  // Compares all 612 bytes: the changed record, the untouched second one and the tail.
  EXPECT_EQ(site.boards(), expected + other + tail);
  // The .0 is the system's point; the area was given only zone, net and node.
  EXPECT_NE(set.out.find("address:     2:250/9.0\n"), std::string::npos) << set.out;

  BinaryResult back = runAreas(site, {"set", "GENERAL", "address=system", "file=town"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // "system" is stored as zeros in all three fields, not just in the zone.
  put16(expected, 245, 0);
  put16(expected, 247, 0);
  put16(expected, 249, 0);
  // TOWN is shorter than GENERAL, so the last three letters of the old name stay behind it in the
  // record, and the tool has to leave them too.
  putRecordText(expected, 41, "TOWN");
  EXPECT_EQ(site.boards(), expected + other + tail);
  // Exactly the two data files: nothing temporary may remain after a successful write.
  EXPECT_EQ(entriesOf(site.file("DATA")), (std::vector<std::string>{"BOARDS.DAT", "FIDONET.DAT"}));
}

TEST(AreaToolAreas, AddAppendsSetupsDefaultRecordWithTheGivenFields) {
  DovrecalHome site;
  site.writeNetwork(2, 250, 1, 0, "Riverside (555-0100)");
  Bytes first = withForeignBytes(boardRecordBytes(general()), 3);
  // A damaged short tail: add refuses to put an area behind it.
  site.writeBoardsBytes(first + Bytes(10, 0xEE));
  // The file has 256 + 10 bytes, so the refusal names a tail of 10 and proposes cutting the file
  // to 256.
  BinaryResult refused = runAreas(site, {"add", "fidotalk", "holding=C:\\FIDO\\FIDOTALK\\"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("ends in 10 bytes of a damaged record"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("truncate -s 256 " + site.file("DATA/BOARDS.DAT")), std::string::npos)
      << refused.err;
  // The refusal must leave the damaged bytes in place.
  EXPECT_EQ(site.boards(), first + Bytes(10, 0xEE));
  // The same record without the tail, so the add below can succeed.
  site.writeBoardsBytes(first);

  // The title given here has to win over the default, which would be the area name "fidotalk".
  BinaryResult add =
      runAreas(site, {"add", "fidotalk", "holding=C:\\FIDO\\FIDOTALK\\", "title=FidoNet talk"});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  // Built from zeros, so the fields not set below, such as the area's own address at 245 to 250,
  // are expected to be 0.
  Bytes expected(256, 0);
  putRecordText(expected, 0, "FidoNet talk");
  putRecordText(expected, 41, "FIDOTALK");
  putRecordText(expected, 54, "C:\\FIDO\\FIDOTALK\\");
  putRecordText(expected, 116, "vv");
  putRecordText(expected, 137, "%");
  put16(expected, 158, 50);
  expected[182] = 0x60;
  expected[183] = 0x0F;
  put16(expected, 184, 1);
  put16(expected, 188, 1);
  // The origin text comes from the network record written at the start of the test, not from the
  // command line.
  putRecordText(expected, 190, "Riverside (555-0100)");
  // A new area takes the four default colours of the network record.
  expected[241] = 1;
  expected[242] = 3;
  expected[243] = 9;
  expected[244] = 5;
  Bytes boards = site.boards();
  // Two records of 256 bytes: the new one went behind the old one and replaced nothing.
  ASSERT_EQ(boards.size(), 512u);
  EXPECT_EQ(boards.substr(0, 256), first);
  // Bytes behind a text's length are no field's; compare the fields.
  for (size_t offset : {0, 41, 54, 116, 137, 190}) {
    // The length byte plus the characters it counts; for FIDOTALK that is 9 bytes.
    size_t length = static_cast<size_t>(expected[offset]) + 1;
    EXPECT_EQ(boards.substr(256 + offset, length), expected.substr(offset, length)) << offset;
  }
  // The numeric fields and bytes 50 to 53 behind the file name, both bytes of each 16-bit number
  // included.
  for (size_t offset : {50,  51,  52,  53,  158, 159, 182, 183, 184, 185, 186, 187,
                        188, 189, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250})
    EXPECT_EQ(boards[256 + offset], expected[offset]) << offset;

  BinaryResult list = runAreas(site, {"list"});
  EXPECT_EQ(list.exitCode, 0);
  // Number 1 because positions count from 0. Both names fill their 8 columns, so just the two
  // blanks of the format follow each.
  EXPECT_NE(list.out.find("1   FIDOTALK  EchoMail  C:\\FIDO\\FIDOTALK\\"), std::string::npos)
      << list.out;
}

// dovrecal counts a missing holding directory as a fault of the night: the
// tool makes it, with its parents, when an area names it, and says so.
TEST(AreaToolAreas, AnAreaAddedOrChangedHasItsHoldingDirectoryMade) {
  DovrecalHome site;
  site.writeBoards({general()});
  std::string root = site.scratch().path();
  BinaryResult add = runAreas(site, {"add", "FIDOTALK", "holding=C:\\FIDO\\FIDOTALK\\"});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  // Neither FIDO nor FIDOTALK was set up by the test, so the tool made the parent as well.
  EXPECT_TRUE(std::filesystem::is_directory(root + "/FIDO/FIDOTALK"));
  EXPECT_NE(
      add.out.find("holding directory C:\\FIDO\\FIDOTALK\\ created: " + root + "/FIDO/FIDOTALK\n"),
      std::string::npos)
      << add.out;
  // An existing one, found case-blind, is used as it is.
  makeDirectories(root + "/fido/general");
  // Moves the directory under the lower-case parent and then removes the empty FIDO, so that only
  // the lower-case spelling is left to be found.
  std::filesystem::rename(root + "/FIDO/FIDOTALK", root + "/fido/general/../fidotalk");
  std::filesystem::remove(root + "/FIDO");
  BinaryResult set = runAreas(site, {"set", "GENERAL", "holding=C:\\FIDO\\GENERAL\\"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // The path is typed in upper case and exists in lower case, so it must count as present and not
  // be announced as made.
  EXPECT_EQ(set.out.find("created"), std::string::npos) << set.out;
  // A GENERAL made beside general would appear in this list.
  EXPECT_EQ(entriesOf(root + "/fido"), (std::vector<std::string>{"fidotalk", "general"}));
}

TEST(AreaToolAreas, CrashmailPrintsAnAreaLineForEachEchoMailAreaWithItsHostDirectory) {
  DovrecalHome site;
  site.writeNetwork(2, 250, 1, 0);
  AreaFixture echo = general();
  echo.holdingPath = site.holding("GENERAL");
  AreaFixture own = echo;
  own.fileName = "NETWORK";
  own.holdingPath = "C:\\BBS\\MAIL\\NETWORK\\";  // not made yet: reported, still listed
  // An address of its own in another zone, so the line for this area cannot pass with the system's
  // numbers.
  own.areaZone = 3;
  own.areaNet = 30;
  own.areaNode = 4;
  AreaFixture xmail = general();
  xmail.fileName = "GROUP";
  xmail.areaType = 2;
  // The XMail area stands between the two EchoMail areas, so skipping it must not end the list
  // early.
  site.writeBoards({echo, xmail, own});

  BinaryResult lines = runAreas(site, {"crashmail"});
  // A holding directory that does not exist yet is only a warning, so the exit code stays 0.
  EXPECT_EQ(lines.exitCode, 0) << lines.err;
  // The expected paths end without a slash, although the stored holding paths end in a backslash.
  std::string mail = site.scratch().path() + "/BBS/MAIL/";
  EXPECT_NE(lines.out.find("AREA \"GENERAL\" 2:250/1.0 MSG \"" + mail + "GENERAL\"\n"),
            std::string::npos)
      << lines.out;
  EXPECT_NE(lines.out.find("AREA \"NETWORK\" 3:30/4.0 MSG \"" + mail + "NETWORK\"\n"),
            std::string::npos)
      << lines.out;
  // GROUP has area type 2 and must not appear at all.
  EXPECT_EQ(lines.out.find("GROUP"), std::string::npos);
  EXPECT_NE(lines.err.find("NETWORK: holding directory C:\\BBS\\MAIL\\NETWORK\\"),
            std::string::npos)
      << lines.err;
}

TEST(AreaToolFailures, EachNamesTheProblemExitsOneAndLeavesTheFilesAsTheyWere) {
  // message is a fragment looked for in standard error. Some cases sit just past a limit, such as
  // a title of 41 characters or a flag of 256. D: fails because only C: is mapped, and the path
  // through STATUS.DAT fails because a directory cannot be made beneath a plain file.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"set", "NOPE", "type=xmail"}, "no area NOPE in "},
      {{"set", "GENERAL", "colour=1"}, "unknown field 'colour'"},
      {{"set", "GENERAL", "type=echo mail"}, "type takes echomail, xmail, none or a number"},
      {{"set", "GENERAL", "file=TOOLONGNAME"}, "file takes a DOS base name of 1 to 8 characters"},
      {{"set", "GENERAL", "holding=FIDO\\GENERAL"}, "holding takes a DOS path with its drive"},
      {{"set", "GENERAL", "text-flags=256"}, "text-flags takes a number from 0 to 255"},
      {{"set", "GENERAL", "title=" + std::string(41, 'x')}, "title takes at most 40 characters"},
      {{"add", "GENERAL", "holding=C:\\X\\"}, "an area GENERAL exists already"},
      {{"add", "OTHER"}, "add needs holding=DOSPATH"},
      {{"set", "GENERAL", "holding=D:\\FIDO\\"}, "lies on no mapped drive (TALVENOR_DRIVES)"},
      {{"add", "OTHER", "holding=C:\\BBS\\STATUS.DAT\\IN\\"},
       "cannot create the holding directory C:\\BBS\\STATUS.DAT ("},
      {{"address", "2:250"}, "address takes one address of the form zone:net/node"},
      {{"address", "2:250/1.x"}, "address takes one address"},
      {{"address", "2:99999/1"}, "address takes one address"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{}, "no command given"},
  };
  for (const Case& c : cases) {
    // A fresh BBS for each case, so that no case depends on what an earlier one left.
    DovrecalHome site;
    site.writeBoards({general()});
    // Both files are kept before the run and compared after it, whichever of them the command
    // works on.
    Bytes boards = site.boards();
    Bytes network = readFileBytes(site.file("DATA/FIDONET.DAT"));
    BinaryResult result = runAreas(site, c.args);
    // The last case has no arguments, so it has no first one to serve as a label.
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.exitCode, 1) << label;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << label << ": " << result.err;
    EXPECT_EQ(site.boards(), boards) << label;
    EXPECT_EQ(readFileBytes(site.file("DATA/FIDONET.DAT")), network) << label;
  }
}

TEST(AreaToolFailures, AReadOnlyBoardsFileIsRefusedAndNoTemporaryFileStays) {
  DovrecalHome site;
  site.writeBoards({general()});
  Bytes boards = site.boards();
  // Write permission is taken from the file itself, not from its directory.
  ASSERT_EQ(chmod(site.file("DATA/BOARDS.DAT").c_str(), 0444), 0);
  BinaryResult result = runAreas(site, {"set", "GENERAL", "type=xmail"});
  EXPECT_EQ(result.exitCode, 1);
  // The reason in the middle is the error text from replaceHostFile; replaceData puts the path
  // before it and "the file is unchanged" behind it.
  EXPECT_NE(result.err.find("cannot write " + site.file("DATA/BOARDS.DAT") +
                            ": the file is read-only; the file is unchanged"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(site.boards(), boards);
  // A failed write must clean up as thoroughly as a successful one.
  EXPECT_EQ(entriesOf(site.file("DATA")), (std::vector<std::string>{"BOARDS.DAT", "FIDONET.DAT"}));
}

TEST(AreaToolFiles, FindsTheDataFilesThroughStatusDatOrAnExplicitDirectory) {
  DovrecalHome site;
  site.writeBoards({general()});
  // Without this file and without --data there is nothing that names the DATA directory.
  std::remove(site.file("STATUS.DAT").c_str());
  BinaryResult missing = runAreas(site, {"list"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("STATUS.DAT not found in the current directory or on PATH"),
            std::string::npos)
      << missing.err;

  // STATUS.DAT is still absent here, so success shows that --data does without it.
  BinaryResult explicitDirectory = runAreas(site, {"--data", site.file("DATA"), "list"});
  EXPECT_EQ(explicitDirectory.exitCode, 0) << explicitDirectory.err;
  // GENERAL has 7 letters in a column of 8, hence three blanks before the type.
  EXPECT_NE(explicitDirectory.out.find("0   GENERAL   EchoMail"), std::string::npos);

  // A DATA path on a drive that is not mapped says so.
  writeFileBytes(site.file("STATUS.DAT"), statusDatBytes("D:\\DATA\\", "D:\\MSGS\\"));
  BinaryResult unmapped = runAreas(site, {"list"});
  EXPECT_EQ(unmapped.exitCode, 1);
  // FIDONET.DAT is the file named because it is looked up before BOARDS.DAT.
  EXPECT_NE(unmapped.err.find("FIDONET.DAT not found: D:\\DATA\\FIDONET.DAT (the DATA path of "
                              "STATUS.DAT); its drive is not mapped, see TALVENOR_DRIVES"),
            std::string::npos)
      << unmapped.err;
}

}  // namespace
