// The bulletin run: every record of config.DAT, record 0 included, handed
// to the generator of its sort type, in file order.
#pragma once

#include <string>

#include "bullmake/bulletin_paths.h"

constexpr char BULLMAKE_VERSION[] = "1.00b1";
// Year and author of both banners.
constexpr char BULLMAKE_CREDIT[] = " (C) 1996 The Talvenor Team";

// Reads the paths from record 0 of "talvenor.dat" in the current directory
// (I/O checking on: missing or short, the run-time error).
BulletinPaths loadSystemPaths();

void createBulletins();
