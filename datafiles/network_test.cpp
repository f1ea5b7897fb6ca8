/*
 * Tests the FidoNet record in both directions, with files in a scratch directory. The writing
 * tests compare the default file with a layout spelled out in plain offsets, so a changed offset
 * constant in the header shows up as a difference. The reading tests lay down files of chosen
 * content and size and check both the result and what became of the caller's record.
 */
#include "datafiles/network.h"

#include "testsupport/data_file_test_support.h"

namespace {

SystemConfigRecord defaultConfig() {
  return buildDefaultSystemConfig({"C:\\BBS\\DATA\\", "", "", "", "C:\\BBS\\MSGS\\", "", "", ""},
                                  fixedClock());
}

Bytes expectedDefaultNetwork() {
  Bytes e(2048, 0);
  place(e, 8, ps("Talvenor BBS (000-000-0000)"));
  place(e, 59, {1, 3, 9, 5});
  place(e, 63, {1, 1, 0, 1, 1, 1, 1});
  return e;
}

class NetworkFile : public InScratchDirectory {};

TEST_F(NetworkFile, TheDefaultFileIsTheLayoutByteForByte) {
  writeNetworkRecord(defaultConfig());
  EXPECT_EQ("", firstDifference(expectedDefaultNetwork(), fileBytes("fidonet.dat")));
}

TEST_F(NetworkFile, TheOriginTextIsBuiltFromTheConfigurationRecord) {
  SystemConfigRecord config = defaultConfig();
  putPString(config.bytes.data(), SC_BBS_NAME, "Harbour Lights");
  putPString(config.bytes.data(), SC_BBS_PHONE, "555-0100");
  EXPECT_EQ("Harbour Lights (555-0100)", networkOriginText(buildDefaultNetworkRecord(config)));

  // 48 characters of name plus the space and the opening bracket fill the 50 exactly; the phone
  // and closing bracket are cut.
  putPString(config.bytes.data(), SC_BBS_NAME, std::string(48, 'N'));
  NetworkRecord network = buildDefaultNetworkRecord(config);
  EXPECT_EQ(std::string(48, 'N') + " (", networkOriginText(network));
  // Offset 59 is the first byte behind the text field, so the colour 1 there would be lost if the
  // text ran over.
  EXPECT_EQ(1, network.bytes[59]);  // the cut text stays in its field
}

TEST_F(NetworkFile, TheMailProcessorReadsTheAddressAndOrigin) {
  Bytes record = expectedDefaultNetwork();
  place(record, 0, le16(1));
  place(record, 2, le16(3));
  place(record, 4, le16(9));
  // -5 is stored as the word 65531 and must come back signed.
  place(record, 6, le16(static_cast<uint16_t>(-5)));
  // Created in capitals and opened below in small letters: the DOS path lookup has to ignore case.
  writeFileBytes(scratch.file("FIDONET.DAT"), record);
  NetworkRecord network;
  ASSERT_EQ(LoadResult::Loaded, readNetworkRecord("fidonet.dat", network));
  EXPECT_EQ("1:3/9.-5", formatNetworkAddress(networkAddress(network)));
  EXPECT_EQ("Talvenor BBS (000-000-0000)", networkOriginText(network));
}

TEST_F(NetworkFile, ReadingNeedsTheWhole2048BytesAndTakesNoMore) {
  struct Case {
    size_t size;
    LoadResult result;
  } cases[] = {{0, LoadResult::ReadFailed},
               {2047, LoadResult::ReadFailed},
               {2048, LoadResult::Loaded},
               {2049, LoadResult::Loaded},
               {5000, LoadResult::Loaded}};
  for (const auto& c : cases) {
    // A filler other than 0 lets the last byte, 2047, tell a loaded record from the zeroed one the
    // caller passed in.
    Bytes file(c.size, 0x42);
    writeFileBytes(scratch.file("FIDONET.DAT"), file);
    NetworkRecord network;
    EXPECT_EQ(c.result, readNetworkRecord("FIDONET.DAT", network)) << c.size << " bytes";
    uint8_t expected = c.result == LoadResult::Loaded ? 0x42 : 0;  // untouched when refused
    EXPECT_EQ(expected, network.bytes[2047]) << c.size << " bytes";
  }
}

TEST_F(NetworkFile, AMissingFileIsReportedNotFatal) {
  NetworkRecord network;
  EXPECT_EQ(LoadResult::NotFound, readNetworkRecord("FIDONET.DAT", network));
}

}  // namespace
