// SETUP, the installer: settles the paths of a new BBS, creates its
// directories, writes the default data files and moves everything into place.
#pragma once

#include <string>
#include <vector>

int runSetup(const std::vector<std::string>& args);
