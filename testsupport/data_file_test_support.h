// Helpers of the data file tests: a scratch directory as the current
// directory, the fixed clock, and expected file images written out byte by
// byte from the record layouts (testsupport/record_bytes.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "testsupport/record_bytes.h"
#include "testsupport/scratch.h"

// 5 February 1996, a Monday, 13:45:30.50.
inline DosDateTime fixedClock() {
  DosDateTime when;
  when.year = 1996;
  when.month = 2;
  when.day = 5;
  when.weekday = 1;
  when.hour = 13;
  when.minute = 45;
  when.second = 30;
  when.hundredths = 50;
  return when;
}

class InScratchDirectory : public ::testing::Test {
 protected:
  InScratchDirectory() : cwd(scratch.path()) { configureHost(HostSetup{}); }
  Bytes fileBytes(std::string_view name) { return readFileBytes(scratch.file(name)); }

  ScratchDir scratch;
  WorkingDirectory cwd;
};

inline void place(Bytes& image, size_t offset, const Bytes& bytes) {
  ASSERT_NO_THROW(putBytes(image, offset, bytes)) << "offset " << offset;
}
inline void place(Bytes& image, size_t offset, std::initializer_list<uint8_t> bytes) {
  place(image, offset, Bytes(bytes));
}

// Empty when equal; otherwise the size or the first offset that differs.
inline std::string firstDifference(const Bytes& expected, const Bytes& actual) {
  if (expected.size() != actual.size())
    return "size " + std::to_string(actual.size()) + ", expected " +
           std::to_string(expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      char text[80];
      std::snprintf(text, sizeof text, "offset %zu: %02X, expected %02X", i, actual[i],
                    expected[i]);
      return text;
    }
  }
  return "";
}
