// BULLMAKE, the bulletin creator: keeps the bulletin list config.DAT and
// writes the bulletins it names into the ANSI directory.
#pragma once

#include <string>
#include <vector>

int runBulletinCreator(const std::vector<std::string>& args);
