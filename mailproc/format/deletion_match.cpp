/*
 * Compares the area and the name of a deletion rule with those of a message, one pair of texts per
 * call.
 */
#include "mailproc/format/deletion_match.h"

#include "platform/ascii.h"

bool deletionAreaMatches(std::string_view ruleArea, std::string_view areaName) {
  return sameNameIgnoringCase(ruleArea, "*ALL*") || sameNameIgnoringCase(ruleArea, areaName);
}

bool deletionNameMatches(std::string_view ruleName, std::string_view name) {
  if (!ruleName.empty() && ruleName[0] == '*') {
    // A lone "*" leaves an empty prefix, which fits every name.
    std::string_view prefix = ruleName.substr(1);
    return name.size() >= prefix.size() &&
           sameNameIgnoringCase(prefix, name.substr(0, prefix.size()));
  }
  return sameNameIgnoringCase(ruleName, name);
}
