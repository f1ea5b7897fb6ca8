// The bulletins of the download section, from uploads.dat and the areas'
// list files (*.DIR) in the DATA directory: FL lists every file of every
// area with its size and description, TD the most downloaded files of all
// areas together.
#pragma once

#include <string>

#include "bullmake/bulletin_paths.h"

constexpr int MAX_TOP_FILES = 20;

// Writes ansiPath + fileName.
void writeFileList(const BulletinPaths& paths, const std::string& fileName,
                   const std::string& header);
// Writes ansiPath + fileName with userCount rows (1 to 20); the ranking
// always runs over 20 slots.
void writeTopDownloads(const BulletinPaths& paths, const std::string& fileName,
                       const std::string& header, int userCount);
