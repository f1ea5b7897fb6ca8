#include "phraser/string_compiler.h"
int runStringCompiler(const std::vector<std::string>&) { return 0; }
