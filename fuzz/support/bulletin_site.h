// The BBS home of the bulletin creator's fuzz targets: C:\BBS with
// talvenor.dat (DATA and ANSI below it) and a config.DAT with a bulletin of
// every kind; in DATA\ users, the file areas UTILS and SYSOP with their
// lists (and an empty MISC.DIR) and two days of statistics.
#pragma once

#include "fuzz/support/fuzz_support.h"

inline constexpr char BULLETIN_HOME[] = "BBS";
inline constexpr char BULLETIN_SYSTEM[] = "BBS/talvenor.dat";
inline constexpr char BULLETIN_CONFIG[] = "BBS/config.DAT";
inline constexpr char BULLETIN_USERS[] = "BBS/DATA/USER.LST";
inline constexpr char BULLETIN_AREAS[] = "BBS/DATA/uploads.dat";
inline constexpr char BULLETIN_LIST[] = "BBS/DATA/UTILS.DIR";
inline constexpr char BULLETIN_DAYS[] = "BBS/DATA/zlog.dat";

void writeBulletinSite(const FuzzDrive& drive);

// The documented exit codes of BULLMAKE: an ordinary end, the DOS errors of
// a failed file operation, 106 for a non-numeric answer and 255 when the
// keys ran out.
inline constexpr std::initializer_list<int> BULLMAKE_EXIT_CODES = {0,   2,   3,   4,  5,
                                                                   100, 101, 106, 255};
