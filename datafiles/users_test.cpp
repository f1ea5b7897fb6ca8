/*
 * Checks the 811-byte user records byte by byte: the sysop record from writeDefaultUsers against
 * an image laid out by hand, and the field readers against values placed at fixed offsets. The
 * offsets are written out as numbers, so a field that moves in the layout fails here instead of
 * taking the expectation along with it.
 */
#include "datafiles/users.h"

#include "testsupport/data_file_test_support.h"

namespace {

// Starts from zeros, so a byte that is not placed here is expected to be zero in the file too.
Bytes expectedSysopRecord() {
  Bytes e(811, 0);
  place(e, 0, ps("SYSOP"));
  place(e, 37, ps("System Operator"));
  place(e, 74, ps("QUILT"));
  place(e, 95, ps("000-000-0000"));
  place(e, 108, ps("00/00/00"));
  place(e, 117, ps("02/05/96"));
  place(e, 128, ps("02/05/96"));
  place(e, 212, ps("IBM Compatible"));
  place(e, 243, ps("Change info to yours!"));
  place(e, 294, {0x00, 0xE8, 0xF5, 0xFE, 0xFF, 0xFF, 0x07});
  place(e, 654, {'M'});
  place(e, 679, le16(600));
  place(e, 692, {80, 25});
  place(e, 696, {255, 255});
  place(e, 698, {0x0F, 0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x70, 0x07, 0x8F, 0x07,
                 0x0F, 0x03, 0x01, 0x0B, 0x09, 0x0E, 0x70, 0x0C, 0x84, 0x0A});
  place(e, 718, {1});
  place(e, 728, {255, 255, 255, 255, 255});
  place(e, 737, {0xFF, 0xFF, 0xFF, 0xFF});
  place(e, 753, {1, 1});
  return e;
}

class UserFile : public InScratchDirectory {};

TEST_F(UserFile, TheDefaultFileIsTheSysopTwice) {
  writeDefaultUsers(fixedClock());
  Bytes file = fileBytes("user.lst");
  // Two records of 811 bytes make 1622. A wrong size ends the test here, before substr cuts the
  // file in two.
  ASSERT_EQ(1622u, file.size());
  EXPECT_EQ("", firstDifference(expectedSysopRecord(), file.substr(0, 811)));
  EXPECT_EQ(file.substr(0, 811), file.substr(811));
}

TEST_F(UserFile, TheSetsHoldTheirMembers) {
  UserRecord user = buildDefaultUser(fixedClock());
  EXPECT_EQ(Bytes({0x00, 0xE8, 0xF5, 0xFE, 0xFF, 0xFF, 0x07}), Bytes(user.bytes.data() + 294, 7));
}

TEST_F(UserFile, TheBulletinCreatorsFieldsReadFromTheirOffsets) {
  Bytes r(811, 0);
  place(r, 0, ps("Ann Other"));
  place(r, 284, {1});
  place(r, 661, le32(123456));
  // Negative values are stored in two's complement, -2 as FE FF FF FF, and must come back signed.
  place(r, 667, le32(static_cast<uint32_t>(-2)));
  place(r, 673, le16(11));
  place(r, 675, le16(22));
  place(r, 677, le16(33));
  place(r, 681, le16(static_cast<uint16_t>(-44)));
  UserRecord user;
  std::copy(r.begin(), r.end(), user.bytes.begin());
  EXPECT_EQ("Ann Other", userName(user));
  EXPECT_TRUE(userExcluded(user));
  EXPECT_EQ(123456, userUploadKb(user));
  EXPECT_EQ(-2, userDownloadKb(user));
  EXPECT_EQ(11, userUploadCount(user));
  EXPECT_EQ(22, userDownloadCount(user));
  EXPECT_EQ(33, userCallCount(user));
  EXPECT_EQ(-44, userPostCount(user));
}

}  // namespace
