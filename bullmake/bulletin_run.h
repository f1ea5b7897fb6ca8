// The bulletin run: every record of config.DAT, record 0 included, handed
// to the generator of its sort type, in file order.
#pragma once

#include <string>

constexpr char BULLMAKE_VERSION[] = "1.00b1";
// Year and author of both banners.
constexpr char BULLMAKE_CREDIT[] = " (C) 1996 The Talvenor Team";

// The two fields of talvenor.dat that BULLMAKE uses, program-wide for the
// generators. Both end with a backslash in an installation SETUP wrote; a
// file name is appended without a separator.
struct BulletinPaths {
  std::string dataPath;  // USER.LST, uploads.dat, *.DIR, zlog.dat
  std::string ansiPath;  // the bulletin files
};
BulletinPaths& bulletinPaths();

// Reads record 0 of "talvenor.dat" in the current directory (I/O checking
// on: missing or short, the run-time error).
void loadSystemPaths();

void createBulletins();
