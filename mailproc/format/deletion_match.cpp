#include "mailproc/format/deletion_match.h"

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

bool deletionAreaMatches(std::string_view ruleArea, std::string_view areaName) {
  return equalIgnoringCase(ruleArea, "*ALL*") || equalIgnoringCase(ruleArea, areaName);
}

bool deletionNameMatches(std::string_view ruleName, std::string_view name) {
  if (!ruleName.empty() && ruleName[0] == '*') {
    std::string_view prefix = ruleName.substr(1);
    return name.size() >= prefix.size() && equalIgnoringCase(prefix, name.substr(0, prefix.size()));
  }
  return equalIgnoringCase(ruleName, name);
}
