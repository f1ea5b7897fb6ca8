#include "bullmake/bulletin_list.h"

#include <algorithm>
#include <array>

#include "datafiles/bytes.h"

BulletinEntry decodeBulletinRecord(const uint8_t* record) {
  BulletinEntry entry;
  entry.header = getPString(record, BULLETIN_HEADER_OFFSET);
  entry.sortType = getPString(record, BULLETIN_SORT_TYPE_OFFSET);
  entry.fileName = getPString(record, BULLETIN_FILE_NAME_OFFSET);
  entry.userCount = getInteger(record, BULLETIN_USER_COUNT_OFFSET);
  return entry;
}

void encodeBulletinRecord(const BulletinEntry& entry, uint8_t* record) {
  std::fill_n(record, BULLETIN_RECORD_SIZE, uint8_t{0});
  putPString(record, BULLETIN_HEADER_OFFSET, entry.header);
  putPString(record, BULLETIN_SORT_TYPE_OFFSET, entry.sortType);
  putPString(record, BULLETIN_FILE_NAME_OFFSET, entry.fileName);
  putInteger(record, BULLETIN_USER_COUNT_OFFSET, entry.userCount);
}

int sortTypeClass(std::string_view sortType) {
  static constexpr std::array<std::string_view, 9> withCount = {"DK", "UK", "DN", "UN", "RF",
                                                                "RM", "MP", "MC", "TD"};
  static constexpr std::array<std::string_view, 5> plain = {"FL", "YS", "CC", "CH", "CN"};
  if (std::find(withCount.begin(), withCount.end(), sortType) != withCount.end()) {
    return SORT_TYPE_WITH_COUNT;
  }
  if (std::find(plain.begin(), plain.end(), sortType) != plain.end()) return SORT_TYPE_PLAIN;
  return SORT_TYPE_INVALID;
}
