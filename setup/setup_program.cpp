#include "setup/setup_program.h"
int runSetup(const std::vector<std::string>&) { return 0; }
