// PHRASER: compiles STRINGS.TXT, one string per line, into the string table
// STRINGS.DAT of the current directory.
#pragma once

#include <string>
#include <vector>

int runStringCompiler(const std::vector<std::string>& args);
