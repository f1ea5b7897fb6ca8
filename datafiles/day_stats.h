// zlog.dat, the BBS's daily usage statistics: one 45-byte DayStatsRecord
// per day, record 0 the day the statistics bulletin calls yesterday.
//
// Design note. The BBS program appends and ages the records; this system
// writes SETUP's two records and reads record 0. There is no field for
// callers above 9600 bps: they are totalCalls minus the five speed counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/bytes.h"

constexpr size_t DAY_STATS_RECORD_SIZE = 45;

constexpr size_t DS_DAY_DATE_CAPACITY = 8;
constexpr Field DS_DAY_DATE{0, DS_DAY_DATE_CAPACITY};  // PString 8, mm/dd/yy
constexpr size_t DS_CALLERS_300 = 9;                   // integers from here to 35
constexpr size_t DS_CALLERS_1200 = 11;
constexpr size_t DS_CALLERS_2400 = 13;
constexpr size_t DS_CALLERS_4800 = 15;
constexpr size_t DS_CALLERS_9600 = 17;
constexpr size_t DS_TOTAL_MINUTES = 19;
constexpr size_t DS_TOTAL_CALLS = 21;
constexpr size_t DS_NEW_USERS = 23;
constexpr size_t DS_PUBLIC_POSTS = 25;
constexpr size_t DS_PRIVATE_EMAILS = 27;
constexpr size_t DS_FEEDBACK_COUNT = 29;
constexpr size_t DS_CRITICAL_ERRORS = 31;
constexpr size_t DS_UPLOADS = 33;
constexpr size_t DS_DOWNLOADS = 35;
constexpr size_t DS_UPLOAD_KB = 37;    // long
constexpr size_t DS_DOWNLOAD_KB = 41;  // long
static_assert(DS_DOWNLOAD_KB + 4 == DAY_STATS_RECORD_SIZE);

struct DayStatsRecord {
  std::array<uint8_t, DAY_STATS_RECORD_SIZE> bytes{};
};

std::string dayStatsDate(const DayStatsRecord& day);
// One of the 16-bit counts, by its offset (DS_CALLERS_300 ... DS_DOWNLOADS).
int16_t dayStatsCount(const DayStatsRecord& day, size_t offset);
int32_t dayStatsUploadKb(const DayStatsRecord& day);
int32_t dayStatsDownloadKb(const DayStatsRecord& day);

// Creates "zlog.dat" in the current directory: record 0 dated "09/08/93",
// record 1 undated, every number 0; under I/O checking.
void writeDefaultDayStats();
