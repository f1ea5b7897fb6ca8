#include "mailproc/mail_processor.h"
int runMailProcessor(const std::vector<std::string>&) { return 0; }
