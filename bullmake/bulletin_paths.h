// The two fields of talvenor.dat that the bulletin writers use, read once
// by the bulletin run and handed to each writer. Both end with a backslash
// in an installation SETUP wrote; a file name is appended without a
// separator.
#pragma once

#include <string>

struct BulletinPaths {
  std::string dataPath;  // USER.LST, uploads.dat, *.DIR, zlog.dat
  std::string ansiPath;  // the bulletin files
};
