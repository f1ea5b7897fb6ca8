// user.lst / USER.LST: one 811-byte UserRecord per BBS user, record k at
// 811 x k, no header. Record 0 is a placeholder every reader skips (SETUP
// puts a copy of the system operator there); the user in record k is user
// number k.
//
// Design note. The BBS program keeps this file; this system writes SETUP's
// two records and the bulletin creator reads a handful of counters. Fields
// with no role here are named after their offset rather than given a
// guessed meaning; their defaults are fixed all the same. Bytes the layout
// does not set are 0 in SETUP's records and undefined in the BBS's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/bytes.h"
#include "platform/clock.h"

constexpr size_t USER_RECORD_SIZE = 811;

constexpr size_t USER_NAME_CAPACITY = 36;
constexpr Field USER_NAME{0, USER_NAME_CAPACITY};        // PString 36
constexpr Field USER_REAL_NAME{37, USER_NAME_CAPACITY};  // PString 36
constexpr Field USER_TEXT_74{74, 20};                    // PString 20
constexpr Field USER_PHONE{95, 12};                      // PString 12
constexpr Field USER_DATE_108{108, 8};                   // PString 8 each
constexpr Field USER_DATE_117{117, 8};
constexpr Field USER_DATE_128{128, 8};
constexpr size_t USER_TEXT_139 = 139;         // PString 30
constexpr size_t USER_TEXT_170 = 170;         // PString 30
constexpr size_t USER_TEXT_201 = 201;         // PString 10
constexpr Field USER_COMPUTER_TYPE{212, 30};  // PString 30
constexpr Field USER_NOTE{243, 39};           // PString 39
constexpr size_t USER_BYTE_283 = 283;
constexpr size_t USER_EXCLUDED = 284;  // non-zero: no place in rankings
constexpr size_t USER_BYTE_285 = 285;
constexpr size_t USER_SET_294 = 294;      // set of 0..23, first byte 0
constexpr size_t USER_LETTERS_297 = 297;  // set of 'A'..'Z', first byte 8
constexpr size_t USER_BYTES_634 = 634;    // 20 bytes
constexpr size_t USER_CHAR_654 = 654;
constexpr size_t USER_LONG_655 = 655;
constexpr size_t USER_UPLOAD_KB = 661;       // long
constexpr size_t USER_DOWNLOAD_KB = 667;     // long
constexpr size_t USER_UPLOAD_COUNT = 673;    // integer
constexpr size_t USER_DOWNLOAD_COUNT = 675;  // integer
constexpr size_t USER_CALL_COUNT = 677;      // integer
constexpr size_t USER_WORD_679 = 679;
constexpr size_t USER_POST_COUNT = 681;  // integer
constexpr size_t USER_WORDS_683 = 683;   // 4 words
constexpr size_t USER_BYTE_691 = 691;
constexpr size_t USER_BYTE_692 = 692;
constexpr size_t USER_BYTE_693 = 693;
constexpr size_t USER_BYTES_694 = 694;       // 2 bytes
constexpr size_t USER_BYTES_696 = 696;       // 2 bytes
constexpr size_t USER_ATTRIBUTES_698 = 698;  // 20 text attributes
constexpr size_t USER_ATTRIBUTE_COUNT = 20;
constexpr size_t USER_BYTE_718 = 718;
constexpr size_t USER_BYTE_719 = 719;
constexpr size_t USER_LONG_720 = 720;
constexpr size_t USER_WORD_726 = 726;
constexpr size_t USER_BYTES_728 = 728;  // 5 bytes
constexpr size_t USER_BYTES_733 = 733;  // 2 bytes
constexpr size_t USER_WORD_735 = 735;
constexpr size_t USER_WORD_737 = 737;
constexpr size_t USER_WORD_739 = 739;
constexpr size_t USER_BYTES_741 = 741;  // 3 bytes
constexpr size_t USER_BYTE_752 = 752;
constexpr size_t USER_BYTE_753 = 753;
constexpr size_t USER_BYTE_754 = 754;
constexpr size_t USER_BYTE_755 = 755;
constexpr size_t USER_BYTES_756 = 756;  // 55 bytes
static_assert(USER_BYTES_756 + 55 == USER_RECORD_SIZE);

struct UserRecord {
  std::array<uint8_t, USER_RECORD_SIZE> bytes{};
};

// The fields the bulletin creator reads.
std::string userName(const UserRecord& user);
bool userExcluded(const UserRecord& user);
int32_t userUploadKb(const UserRecord& user);
int32_t userDownloadKb(const UserRecord& user);
int16_t userUploadCount(const UserRecord& user);
int16_t userDownloadCount(const UserRecord& user);
int16_t userCallCount(const UserRecord& user);
int16_t userPostCount(const UserRecord& user);

// SETUP's system operator record for the given date.
UserRecord buildDefaultUser(const DosDateTime& today);
// Creates "user.lst" in the current directory and writes the default record
// as record 0 and as record 1, under I/O checking.
void writeDefaultUsers(const DosDateTime& today);
