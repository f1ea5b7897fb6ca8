// The bulletins of the download section, from uploads.dat and the areas'
// list files (*.DIR) in the DATA directory: FL lists every file of every
// area with its size and description, TD the most downloaded files of all
// areas together.
#pragma once

#include <string>

#include "bullmake/bulletin_inputs.h"
#include "bullmake/bulletin_paths.h"

constexpr int MAX_TOP_FILES = 20;

// Writes ansiPath + fileName, and ranks the top downloads on the way.
void writeFileList(const BulletinPaths& paths, BulletinInputs& inputs, const std::string& fileName,
                   const std::string& header);
// Writes ansiPath + fileName with userCount rows (1 to 20); the ranking
// always runs over 20 slots. After a whole FL or TD bulletin of the run it
// takes the ranking made there and reads no list file.
void writeTopDownloads(const BulletinPaths& paths, BulletinInputs& inputs,
                       const std::string& fileName, const std::string& header, int userCount);
