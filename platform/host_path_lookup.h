// A host path looked up as DOS looks up names, for the programs that take
// host paths on their command line (talvenor-view): under
// TALVENOR_NAMES=lower the night writes bullet1.msg where the BBS and the
// README say BULLET1.MSG, and either spelling must find the file.
#pragma once

#include <string>

// The host path of the entry that path names when each component is looked
// up exactly, then case-blind (the first match in byte order, as
// resolveDosPath does). path as given when a component matches nothing.
std::string findHostPathCaseBlind(const std::string& path);
