// DOVRECAL, the mail processor: moves FidoNet EchoMail and group mail
// between the *.MSG files of each area's holding directory and the BBS's
// message bases.
#pragma once

#include <string>
#include <vector>

int runMailProcessor(const std::vector<std::string>& args);
