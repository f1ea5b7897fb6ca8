/*
 * Reads single fields out of the fixed-size user record and builds and writes the default one. The
 * accessors and the builder work on the same byte array through the offsets in the header, so a
 * changed offset moves reading and writing together. writeDefaultUsers takes the record from
 * buildDefaultUser and stores it twice.
 */
#include "datafiles/users.h"

#include "datafiles/bytes.h"
#include "datafiles/date_text.h"
#include "datafiles/record_file.h"
#include "platform/io_check.h"

std::string userName(const UserRecord& user) {
  return getPString(user.bytes.data(), USER_NAME);
}
// Any non-zero byte counts as excluded, not just 1.
bool userExcluded(const UserRecord& user) {
  return getByte(user.bytes.data(), USER_EXCLUDED) != 0;
}
int32_t userUploadKb(const UserRecord& user) {
  return getLong(user.bytes.data(), USER_UPLOAD_KB);
}
int32_t userDownloadKb(const UserRecord& user) {
  return getLong(user.bytes.data(), USER_DOWNLOAD_KB);
}
int16_t userUploadCount(const UserRecord& user) {
  return getInteger(user.bytes.data(), USER_UPLOAD_COUNT);
}
int16_t userDownloadCount(const UserRecord& user) {
  return getInteger(user.bytes.data(), USER_DOWNLOAD_COUNT);
}
int16_t userCallCount(const UserRecord& user) {
  return getInteger(user.bytes.data(), USER_CALL_COUNT);
}
int16_t userPostCount(const UserRecord& user) {
  return getInteger(user.bytes.data(), USER_POST_COUNT);
}

UserRecord buildDefaultUser(const DosDateTime& today) {
  // The array starts zeroed, so a field not set below is written as 0.
  UserRecord user;
  uint8_t* u = user.bytes.data();
  const std::string date = dateText(today);
  putPString(u, USER_NAME, "SYSOP");
  putPString(u, USER_REAL_NAME, "System Operator");
  putPString(u, USER_TEXT_74, "QUILT");
  putPString(u, USER_PHONE, "000-000-0000");
  putPString(u, USER_DATE_108, "00/00/00");
  putPString(u, USER_DATE_117, date);
  putPString(u, USER_DATE_128, date);
  putPString(u, USER_COMPUTER_TYPE, "IBM Compatible");
  putPString(u, USER_NOTE, "Change info to yours!");
  // The 0 is the set's first byte number: member 11 belongs to byte 11 / 8 = 1 of the set, at
  // offset 295.
  for (int member : {11, 13, 14, 15, 16, 18, 20, 21, 22, 23})
    putSetElement(u, USER_SET_294, 0, member);
  // Only the bytes that can hold letters are stored, starting with byte 8: 'A' is 65 and falls in
  // byte 8, at 297, while 'Z' is 90 and falls in byte 11, at 300.
  for (int letter = 'A'; letter <= 'Z'; ++letter) putSetElement(u, USER_LETTERS_297, 8, letter);
  putByte(u, USER_CHAR_654, 'M');
  putWord(u, USER_WORD_679, 600);
  putByte(u, USER_BYTE_692, 80);
  putByte(u, USER_BYTE_693, 25);
  putByte(u, USER_BYTES_696, 255);
  putByte(u, USER_BYTES_696 + 1, 255);
  const uint8_t attributes[USER_ATTRIBUTE_COUNT] = {0x0F, 0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x70,
                                                    0x07, 0x8F, 0x07, 0x0F, 0x03, 0x01, 0x0B,
                                                    0x09, 0x0E, 0x70, 0x0C, 0x84, 0x0A};
  // Fills 698 to 717, right up to the byte set next.
  for (size_t i = 0; i < USER_ATTRIBUTE_COUNT; ++i)
    putByte(u, USER_ATTRIBUTES_698 + i, attributes[i]);
  putByte(u, USER_BYTE_718, 1);
  for (size_t i = 0; i < 5; ++i) putByte(u, USER_BYTES_728 + i, 255);
  putWord(u, USER_WORD_737, 0xFFFF);
  putWord(u, USER_WORD_739, 0xFFFF);
  putByte(u, USER_BYTE_753, 1);
  putByte(u, USER_BYTE_754, 1);
  return user;
}

void writeDefaultUsers(const DosDateTime& today) {
  UserRecord user = buildDefaultUser(today);
  RecordFile records;
  // Each step is checked before the next. The two writes advance through the file, putting the
  // copies at 0 and 811 for 1622 bytes in all.
  checkIo(createRecordFile(records, "user.lst", USER_RECORD_SIZE));
  checkIo(writeRecord(records, user.bytes.data()));
  checkIo(writeRecord(records, user.bytes.data()));
  checkIo(closeRecordFile(records));
}
