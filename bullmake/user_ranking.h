// The user bulletins: the rankings of the best 1 to 20 users by one measure
// (sort types DK UK DN UN RF RM MP MC) and the list of all users (CN), from
// the user file USER.LST in the DATA directory.
#pragma once

#include <cstdint>
#include <string>

#include "bullmake/bulletin_inputs.h"
#include "bullmake/bulletin_paths.h"

constexpr int MAX_RANKED = 20;
// The value of an empty ranking slot: -(2^31 - 1), not -2^31.
constexpr int32_t RANK_EMPTY_VALUE = -2147483647;

// Writes ansiPath + fileName. userCount is 1 to 20 (the run clamps it).
// Both read USER.LST into inputs unless an earlier bulletin of the run did.
void writeUserRanking(const BulletinPaths& paths, BulletinInputs& inputs,
                      const std::string& fileName, const std::string& sortType,
                      const std::string& header, int userCount);
// Writes ansiPath + fileName: every user after record 0, excluded ones too,
// with the user number and calls.
void writeUserList(const BulletinPaths& paths, BulletinInputs& inputs, const std::string& fileName,
                   const std::string& header);
