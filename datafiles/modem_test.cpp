/*
 * Compares the written modem.dat with a 246-byte image built from literal offsets, so that a
 * shifted offset constant shows as a difference.
 */
#include "datafiles/modem.h"

#include "testsupport/data_file_test_support.h"

namespace {

class ModemFile : public InScratchDirectory {};

TEST_F(ModemFile, TheDefaultFileIsTheLayoutByteForByte) {
  writeModemDat();
  Bytes e(246, 0);
  // 115200 is 0x0001C200, stored low byte first.
  place(e, 0, {0x00, 0xC2, 0x01, 0x00});
  place(e, 4, {1});
  place(e, 5, ps("ATZ"));
  place(e, 86, ps("ATA"));
  place(e, 127, ps("~~~+++~~~ATH0"));
  place(e, 168, ps("ATH1M0"));
  place(e, 209, le16(30));
  place(e, 211, le32(115200));
  place(e, 216, le16(3));
  place(e, 218, le16(6));
  place(e, 220, le16(7));
  place(e, 222, le16(1) + le16(5) + le16(10) + le16(0) + le16(13));
  place(e, 232, le16(0) + le16(15) + le16(16) + le16(0) + le16(17));
  // The last two bytes must be zero.
  place(e, 242, {1, 1, 0, 0});
  EXPECT_EQ("", firstDifference(e, fileBytes("modem.dat")));
}

}  // namespace
