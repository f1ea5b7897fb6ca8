#include "bullmake/bulletin_creator.h"
int runBulletinCreator(const std::vector<std::string>&) { return 0; }
