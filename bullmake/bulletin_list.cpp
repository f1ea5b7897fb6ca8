/*
 * Converts the records of config.DAT between stored bytes and a BulletinEntry, classes the sort
 * types and explains a list that cannot be used. Decoding and encoding go by the same offset
 * constants, so a field moved there moves for both. No state is kept between calls.
 */
#include "bullmake/bulletin_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "cli/program_info.h"
#include "datafiles/bytes.h"
#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/screen.h"

// record must hold all 166 bytes. userCount comes back as stored, negative or above 20 included;
// keeping it in range is left to the caller, as createBulletins does.
BulletinEntry decodeBulletinRecord(const uint8_t* record) {
  BulletinEntry entry;
  entry.header = getPString(record, BULLETIN_HEADER_OFFSET);
  entry.sortType = getPString(record, BULLETIN_SORT_TYPE_OFFSET);
  entry.fileName = getPString(record, BULLETIN_FILE_NAME_OFFSET);
  entry.userCount = getInteger(record, BULLETIN_USER_COUNT_OFFSET);
  return entry;
}

void encodeBulletinRecord(const BulletinEntry& entry, uint8_t* record) {
  // The zeros have to go in before the fields, which they would otherwise wipe out. They also keep
  // whatever the caller's buffer held before out of the record.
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
  // The whole text is compared, so DKX and dk match nothing. No code stands in both tables, so the
  // order of the two searches does not affect the result.
  if (std::find(withCount.begin(), withCount.end(), sortType) != withCount.end()) {
    return SORT_TYPE_WITH_COUNT;
  }
  if (std::find(plain.begin(), plain.end(), sortType) != plain.end()) return SORT_TYPE_PLAIN;
  return SORT_TYPE_INVALID;
}

void explainBulletinListProblem(bool needsRecordZero) {
  DosFile file;
  const char* problem = nullptr;
  if (!dosOpen(file, BULLETIN_LIST_FILE, OpenAccess::ReadOnly).ok()) {
    problem = "is missing in the current directory";
  } else {
    int64_t size = 0;
    // A list of 165 bytes is reported, one of 166 is not. If the size cannot be read, problem
    // stays null and nothing is printed.
    if (needsRecordZero && dosFileSize(file, size).ok() &&
        size < static_cast<int64_t>(BULLETIN_RECORD_SIZE))
      problem = "holds not even its first record, the placeholder the editor needs";
    // The list was opened only for this look; the caller opens it again for its own work.
    dosCloseQuietly(file);
  }
  if (!problem) return;
  std::string package(starterPackageDirectory());
  flushScreen();  // what the screen showed before comes first
  std::fprintf(stderr,
               "%s: config.DAT, the list of bulletins that %s B writes, %s; copy it from "
               "the starter package (%s/config.DAT) into the BBS home, then change it with "
               "%s C\n",
               programName().c_str(), programName().c_str(), problem, package.c_str(),
               programName().c_str());
}
