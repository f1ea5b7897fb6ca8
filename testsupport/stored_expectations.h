// Checks on the messages of a stored base, for the tests that run the peers
// (crashmail, binkd) beside dovrecal. Header-only: it uses GoogleTest, and
// the library of testsupport is built without it for the benchmarks and the
// fuzz targets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/stored_messages.h"

// Every message of a base, in index order, read as the BBS reads it; a
// base that does not read sound fails the test.
inline std::vector<StoredMessage> readBase(const Bytes& brd, const Bytes& mix) {
  StoredBase base = readStoredBase(brd, mix);
  EXPECT_EQ("", base.problem);
  return base.messages;
}

inline bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
