// The bulletin of yesterday's statistics (sort type YS): record 0 of the
// daily statistics log zlog.dat as a two-column boxed table.
#pragma once

#include <string>

#include "bullmake/bulletin_paths.h"

// Writes ansiPath + fileName.
void writeYesterdayStats(const BulletinPaths& paths, const std::string& fileName,
                         const std::string& header);
