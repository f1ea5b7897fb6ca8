// talvenor-base check end to end: the built program on a base of three
// messages written byte by byte, sound and then damaged in each way the
// check names, with the bytes changed at offsets worked out by hand:
//
//   GENERAL.BRD  #1 header 0,   text 333..345   (one line record, 13 bytes)
//                #2 header 346, text 679..699   (two line records, 21 bytes)
//                #3 header 700, text 1033..1039 (one line record, 7 bytes)
//   GENERAL.MIX  records at 0, 26, 52: headerOffset at +2, serial at +6
//   a header: textOffset at +4, textLength at +8
#include <gtest/gtest.h>

#include <functional>

#include "testsupport/base_fixture.h"
#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"

namespace {

// The offsets above depend on these texts. "Hello world" has 11 characters and makes a record of 2
// + 11 = 13 bytes, "Third" makes one of 7, and the reply in the middle has to supply two records
// of 21 bytes together.
std::vector<FixtureMessage> threeMessages() {
  FixtureMessage first;
  first.header.fromName3 = "Ysla Marren";
  first.header.subject = "Welcome";
  first.text = lineRecordBytes("Hello world");
  first.serial = 0;
  first.status = 0x80;
  FixtureMessage second = receivedQuotedReply(1);
  FixtureMessage third;
  third.header.subject = "To send";
  third.text = lineRecordBytes("Third");
  third.serial = 2;
  third.status = 0x01;
  return {first, second, third};
}

// One area's files held in memory, so that a test can change single bytes before anything reaches
// the disk. The mark's default bytes 1, 0 stand for 1, low byte first.
struct Site {
  Bytes brd, mix;
  AreaFixture area;
  Bytes mark = {1, 0};
  bool writeMark = true;
};

// Builds the site without writing its base or boards; the caller applies its damage and then calls
// writeCheckedSite.
Site soundSite(DovrecalHome& home) {
  Site site;
  FixtureBase base = buildFixtureBase(threeMessages());
  site.brd = base.brd;
  site.mix = base.mix;
  site.area = areaHeldIn("GENERAL", home.holding("GENERAL"), 1);
  // Serials 0, 1 and 2 are stored, so 3 is the lowest next serial that the check accepts.
  site.area.nextSerial = 3;
  return site;
}

// BOARDS.DAT gets this one area, so a test that needs a second one has to write the boards again
// afterwards.
void writeCheckedSite(DovrecalHome& home, const Site& site) {
  home.writeBoards({site.area});
  writeFileBytes(home.file("MSGS/GENERAL.BRD"), site.brd);
  writeFileBytes(home.file("MSGS/GENERAL.MIX"), site.mix);
  if (site.writeMark) writeFileBytes(home.holdingFile("GENERAL", "HI-WATER.MRK"), site.mark);
}

TEST(BaseCheck, ASoundBaseIsSoundAndLeftAsItWas) {
  DovrecalHome home;
  Site site = soundSite(home);
  // The offsets in the tests rest on this size: 333 + 13, 333 + 21 and 333 + 7 make 346 + 354 +
  // 340 = 1040.
  ASSERT_EQ(site.brd.size(), 1040u);
  writeCheckedSite(home, site);
  BinaryResult result = runBaseBinary(home, {"check"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "GENERAL: sound, 3 messages\n1 area checked, 0 damaged\n");
  // Comparing every byte of both files shows that the check changed neither.
  EXPECT_EQ(home.base("GENERAL", "BRD"), site.brd);
  EXPECT_EQ(home.base("GENERAL", "MIX"), site.mix);
}

TEST(BaseCheck, NotesFreeSlotsWaitingInboundAndAMissingBaseWithoutCallingThemFaults) {
  DovrecalHome home;
  Site site = soundSite(home);
  // A free slot is a record of 26 bytes whose headerOffset, at +2, is 0xFFFFFFFF. Three records
  // stand before it, so it is index record 3.
  site.mix += Bytes(2, 0) + le32(0xFFFFFFFF) + Bytes(20, 0);
  // Number 4 lies above the site's mark of 1, so this message counts as waiting.
  home.writeMessage("GENERAL", 4, FidoFixture{});
  writeCheckedSite(home, site);
  AreaFixture fresh = areaHeldIn("NEWAREA", home.holding("NEWAREA"), 2);
  // Replaces the boards written just before, adding an area for which no base file was ever made.
  home.writeBoards({site.area, fresh});
  BinaryResult result = runBaseBinary(home, {"check"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("1 free slots; the next message goes into index record 3"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("the mark is 1 and the holding directory holds messages up to 4"),
            std::string::npos);
  EXPECT_NE(result.out.find("NEWAREA: sound, no base yet"), std::string::npos);
  EXPECT_FALSE(home.exists("MSGS/NEWAREA.BRD")) << "check creates no file";
}

// One row of the table: a label for the failure trace, the change made to a sound site, and text
// that the report must contain. That text may be only part of a line, because it is searched for.
struct Damage {
  const char* what;
  std::function<void(Site&)> apply;
  const char* fault;
};

TEST(BaseCheck, NamesEachDamageWithItsRecordAndOffsetsAndExitsWithOne) {
  // The sums name a record and a field: 26 + 2 is #2's headerOffset in the .MIX, 346 + 4 its
  // textOffset in the .BRD and 700 + 8 the textLength of #3. A length of 8 from 1033 ends at 1041,
  // one byte past the file. Byte 688 is the length of the line record at 687, and 687 + 2 + 30 =
  // 719 lies past the text's end at 700.
  const std::vector<Damage> damages = {
      {"a partial index record", [](Site& s) { s.mix += Bytes(10, 0); },
       "GENERAL.MIX ends in 10 bytes of a partial index record at offset 78"},
      {"a header outside the .BRD", [](Site& s) { putBytes(s.mix, 26 + 2, le32(1000)); },
       "message #2 (index record 1 at .MIX offset 26, serial 1): its header at .BRD offset 1000 "
       "does not lie inside GENERAL.BRD (1040 bytes)"},
      {"textOffset not header + 333", [](Site& s) { putBytes(s.brd, 346 + 4, le32(680)); },
       "message #2 (index record 1 at .MIX offset 26, serial 1): textOffset 680 is not header + "
       "333 = 679"},
      {"a text past the end", [](Site& s) { putBytes(s.brd, 700 + 8, le32(8)); },
       "message #3 (index record 2 at .MIX offset 52, serial 2): its text at .BRD offset 1033, 8 "
       "bytes, runs past the end of GENERAL.BRD (1040 bytes)"},
      {"a line record without its mark", [](Site& s) { s.brd[679] = 0xFE; },
       "message #2 (index record 1 at .MIX offset 26, serial 1): the line record at .BRD offset "
       "679 (text byte 0 of 21) does not begin with 0xFF"},
      {"a line record longer than its text", [](Site& s) { s.brd[688] = 30; },
       "the line record at .BRD offset 687 (text byte 8) runs past the text's end at 700"},
      {"two index records of one header", [](Site& s) { putBytes(s.mix, 52 + 2, le32(346)); },
       "message #3 (.BRD bytes 346 to 678) overlaps message #2 (bytes 346 to 678)"},
      {"a text reaching into the next header", [](Site& s) { putBytes(s.brd, 8, le32(13 + 2)); },
       "message #2 (.BRD bytes 346 to 678) overlaps message #1 (bytes 333 to 347)"},
      {"a next serial already used", [](Site& s) { s.area.nextSerial = 2; },
       "the next serial in BOARDS.DAT (record 0) is 2, not above the highest stored, 2 of "
       "message #3"},
      {"a mark of three bytes",
       [](Site& s) {
         // The first two bytes still make a mark of 1, so only the size can bring the fault.
         s.mark = {1, 0, 0};
       },
       "C:\\BBS\\MAIL\\GENERAL\\HI-WATER.MRK holds 3 bytes, not the 2 of a mark"},
      {"a negative mark",
       [](Site& s) {
         // Read as a signed 16-bit number, these bytes are -1.
         s.mark = {0xFF, 0xFF};
       },
       "HI-WATER.MRK holds the mark -1, below every message number"},
      {"a holding directory that is not there",
       [](Site& s) { s.area.holdingPath = "C:\\BBS\\MAIL\\NOWHERE\\"; },
       "the holding directory C:\\BBS\\MAIL\\NOWHERE\\ cannot be listed"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // A fresh home and a sound site for each row keep one damage from adding to the next.
    DovrecalHome home;
    Site site = soundSite(home);
    damage.apply(site);
    // The mark file goes into GENERAL's usual directory even when the area names NOWHERE, so
    // writing it does not create the directory that has to be missing.
    writeCheckedSite(home, site);
    // The name is given in lower case, so each row also shows that areas are found whatever the
    // case.
    BinaryResult result = runBaseBinary(home, {"check", "general"});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("GENERAL: DAMAGED"), std::string::npos) << result.out;
    // The report is searched, not compared whole, because one change can bring several faults: a
    // textOffset of 680 also makes the line check start on a length byte instead of a mark.
    EXPECT_NE(result.out.find(damage.fault), std::string::npos) << result.out;
  }
}

TEST(BaseCheck, AHeaderOutsideTheBrdIsNamedByCheckAndShownAsUnreadableByListAndRead) {
  DovrecalHome home;
  Site site = soundSite(home);
  putBytes(site.mix, 26 + 2, le32(1000));  // #2's header would end at 1333 of 1040
  writeCheckedSite(home, site);
  BinaryResult list = runBaseBinary(home, {"list", "GENERAL"});
  // list shows the damage but does not fail because of it; the exit code for damage belongs to
  // check.
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // The serial comes from the index record, which is still readable, so the row keeps it and only
  // the header's fields turn into question marks.
  EXPECT_NE(list.out.find("    2          1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("?                     ?                     ?\n"), std::string::npos)
      << list.out;
  // In JSON the unreadable fields are null, which a program can tell from an empty text.
  BinaryResult json = runBaseBinary(home, {"list", "GENERAL", "--json"});
  EXPECT_NE(json.out.find("\"number\": 2, \"serial\": 1, "), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"from\": null, \"to\": null, \"subject\": null}"), std::string::npos)
      << json.out;
  BinaryResult read = runBaseBinary(home, {"read", "GENERAL", "2"});
  EXPECT_NE(read.out.find("Damaged: its header lies outside GENERAL.BRD (talvenor-base check "
                          "GENERAL)"),
            std::string::npos)
      << read.out << read.err;
}

TEST(BaseCheck, ABaseDamagedInEveryMessageNamesTheFirstHundredFaultsAndCountsTheRest) {
  DovrecalHome home;
  Site site = soundSite(home);
  // 102 more index records, each a copy of #3's with its header past the end.
  Bytes record(site.mix.begin() + 52, site.mix.begin() + 78);
  // 50000 lies far past the 1040 bytes of the .BRD, so each copy brings one fault for its header
  // and adds no extents. The serial 2 they all share is only a note, so 102 copies give exactly
  // 102 faults.
  putBytes(record, 2, le32(50000));
  for (int i = 0; i < 102; ++i) site.mix += record;
  writeCheckedSite(home, site);
  BinaryResult result = runBaseBinary(home, {"check", "GENERAL"});
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  size_t named = 0;
  // The closing line with the count has the same prefix as a named fault, so this search finds it
  // too.
  for (size_t at = result.out.find("  fault: "); at != std::string::npos;
       at = result.out.find("  fault: ", at + 1))
    ++named;
  EXPECT_EQ(named, 101u) << "100 faults and the count of the rest:\n" << result.out;
  EXPECT_NE(result.out.find("  fault: ... and 2 faults more\n"), std::string::npos) << result.out;
}

// Damage exits with 1; an unknown area or a missing STATUS.DAT exits with 2 and explains itself on
// the error output, so a caller can tell a bad base from a check that could not run.
TEST(BaseCheck, AFailureThatIsNoDamageHasAnExitCodeOfItsOwn) {
  DovrecalHome home;
  writeCheckedSite(home, soundSite(home));
  BinaryResult unknown = runBaseBinary(home, {"check", "ELSEWHERE"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("no area ELSEWHERE in BOARDS.DAT (its areas: GENERAL)"),
            std::string::npos)
      << unknown.err;
  // The base is still sound at this point, so the missing STATUS.DAT alone must stop the run.
  std::remove(home.file("STATUS.DAT").c_str());
  BinaryResult noStatus = runBaseBinary(home, {"check"});
  EXPECT_EQ(noStatus.exitCode, 2);
  EXPECT_NE(noStatus.err.find("STATUS.DAT not found"), std::string::npos) << noStatus.err;
}

}  // namespace
