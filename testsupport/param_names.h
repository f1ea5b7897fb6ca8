// Names for the cases of a parameterised test, so that ctest and
// --gtest_filter show what a case is ("3_TOSS_X") rather than a dump of
// its bytes: the case's number, then its printed form (its PrintTo, or
// the value itself) with every run of characters other than letters and
// digits made one underscore, cut to a readable length. Header-only: the
// library of testsupport is built without GoogleTest for the benchmarks
// and the fuzz targets.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

// The words of a command line as a case prints them: "[TOSS -Q]".
inline std::string commandLineText(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
  return "[" + text + "]";
}

inline std::string readableParamName(size_t index, const std::string& printed) {
  constexpr size_t LONGEST_TEXT = 24;
  std::string text;
  for (unsigned char c : printed) {
    if (text.size() >= LONGEST_TEXT) break;
    if (std::isalnum(c))
      text += static_cast<char>(c);
    else if (!text.empty() && text.back() != '_')
      text += '_';
  }
  while (!text.empty() && text.back() == '_') text.pop_back();
  std::string name = std::to_string(index);
  return text.empty() ? name : name + "_" + text;
}

// For INSTANTIATE_TEST_SUITE_P(Prefix, Suite, values, ReadableParamName()).
struct ReadableParamName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return readableParamName(info.index, ::testing::PrintToString(info.param));
  }
};
