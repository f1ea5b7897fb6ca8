// The bulletin list config.DAT in the BBS home: which bulletins the run
// writes, one BulletinRecord of 166 bytes each, no header, record k at
// offset 166 x k. Integers are little-endian.
//
//   offset  size  field
//        0    81  header     PString 80: title line at the top of the bulletin
//       81     4  sortType   PString 3: kind of bulletin (the editor writes
//                            at most two upper-case characters)
//       85    79  fileName   PString 78: bulletin file in the ANSI directory
//                            (the editor writes "BULLET" + code + ".MSG")
//      164     2  userCount  integer: rows to list, 1 to 20, for the kinds
//                            that take a count
//
// Bytes behind a string's length are undefined. Record 0 is a placeholder:
// the editor neither shows nor changes it and deletion keeps it, while the
// bulletin run works through it like any other record. No program of the
// system creates the file; it must exist and hold at least record 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"

constexpr char BULLETIN_LIST_FILE[] = "config.DAT";

constexpr size_t BULLETIN_RECORD_SIZE = 166;
constexpr size_t BULLETIN_HEADER_CAPACITY = 80;
constexpr Field BULLETIN_HEADER_OFFSET{0, BULLETIN_HEADER_CAPACITY};
constexpr size_t BULLETIN_SORT_TYPE_CAPACITY = 3;
constexpr Field BULLETIN_SORT_TYPE_OFFSET{81, BULLETIN_SORT_TYPE_CAPACITY};
constexpr size_t BULLETIN_FILE_NAME_CAPACITY = 78;
constexpr Field BULLETIN_FILE_NAME_OFFSET{85, BULLETIN_FILE_NAME_CAPACITY};
constexpr size_t BULLETIN_USER_COUNT_OFFSET = 164;

// Rows of the ranking and top-download bulletins.
constexpr int MAX_BULLETIN_ROWS = 20;

// The fields of one record as they are stored.
struct BulletinEntry {
  std::string header;
  std::string sortType;
  std::string fileName;
  int16_t userCount = 0;
};

BulletinEntry decodeBulletinRecord(const uint8_t* record);
// Fills all 166 bytes: the texts cut to their capacities, zeros behind them.
void encodeBulletinRecord(const BulletinEntry& entry, uint8_t* record);

constexpr int SORT_TYPE_INVALID = 0;
constexpr int SORT_TYPE_PLAIN = 1;       // takes no count
constexpr int SORT_TYPE_WITH_COUNT = 2;  // takes a row count

// The class of a sort type as the editor accepts it (exact text, upper
// case): DK UK DN UN RF RM MP MC TD take a count; FL YS CC CH CN do not;
// anything else is invalid.
int sortTypeClass(std::string_view sortType);

// Called just before config.DAT is opened under I/O checking. When it is
// missing (or, for the editor, holds not even record 0), one line on
// standard error says what the file is and how to get one, because the
// run-time error that follows names only the DOS error. The DOS behaviour
// and exit code stay as they are.
void explainBulletinListProblem(bool needsRecordZero);
