#include "platform/drives.h"

#include <gtest/gtest.h>

#include "platform/host.h"

namespace {

TEST(Drives, NamesAreOneNameWhenOnlyTheCaseOfTheirLettersDiffers) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"12.MSG", "12.msg", true},
      {"Hi-Water.Mrk", "HI-WATER.MRK", true},
      {"12.MSG", "012.MSG", false},
      {"A", "", false},
      {"\x84.MSG", "\x8e.MSG", false},  // bytes above ASCII are compared as they are
      {"[", "{", false},                // 0x5B and 0x7B differ by the case bit, not in case
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.same, sameNameIgnoringCase(c.a, c.b)) << c.a << " " << c.b;
}

TEST(Drives, AHostPathBelongsToTheDeepestRootThatHoldsIt) {
  HostSetup setup;
  setup.drives = {{'C', "/srv/dos"}, {'D', "/srv/dos/d"}, {'E', "/srv/dosx"}};
  configureHost(setup);
  char drive = 0;
  std::string below;
  ASSERT_TRUE(locateOnDrives("/srv/dos/d/MAIL", drive, below));
  EXPECT_EQ('D', drive);
  EXPECT_EQ("/MAIL", below);
  ASSERT_TRUE(locateOnDrives("/srv/dos/dd", drive, below));
  EXPECT_EQ('C', drive);
  EXPECT_EQ("/dd", below);
  ASSERT_TRUE(locateOnDrives("/srv/dosx", drive, below));
  EXPECT_EQ('E', drive);
  EXPECT_EQ("", below);
  EXPECT_FALSE(locateOnDrives("/srv", drive, below));
  configureHost(HostSetup{});
}

}  // namespace
