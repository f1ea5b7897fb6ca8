// How a rule of DOVRECAL.DEL picks out a message: its area is the area's
// name or "*ALL*", and its name is the whole sender or recipient, or, when
// it begins with "*", a prefix of it. Both compare without regard to case,
// on the names as they stand in the *.MSG header.
#pragma once

#include <string_view>

bool deletionAreaMatches(std::string_view ruleArea, std::string_view areaName);
bool deletionNameMatches(std::string_view ruleName, std::string_view name);
