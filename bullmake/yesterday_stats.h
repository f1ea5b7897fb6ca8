// The bulletin of yesterday's statistics (sort type YS): record 0 of the
// daily statistics log zlog.dat as a two-column boxed table.
#pragma once

#include <string>

// Writes ansiPath + fileName.
void writeYesterdayStats(const std::string& fileName, const std::string& header);
