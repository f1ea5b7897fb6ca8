/*
 * Compares the written events file with a hand-built image, leftover bytes included.
 */
#include "datafiles/events.h"

#include "testsupport/data_file_test_support.h"

namespace {

class EventsFile : public InScratchDirectory {};

TEST_F(EventsFile, TheSecondEventKeepsTheTailOfTheFirstEventsName) {
  writeEventsDat();
  Bytes first(63, 0);
  place(first, 0, {1});
  place(first, 1, ps("Pack message bases"));
  place(first, 32, {'P'});
  place(first, 54, le16(0));
  place(first, 56, le16(240));
  place(first, 58, {1});
  place(first, 59, le16(1));
  place(first, 61, {0x7F, 0});
  // Copying first and then overwriting mirrors the shared buffer: the 18-character name fills 2 to
  // 19, the 14-character one only 2 to 15, which leaves "ases" at 16.
  Bytes second = first;
  place(second, 0, {0});
  place(second, 1, ps("Nightly events"));
  place(second, 32, {'D'});
  place(second, 33, ps("night.bat"));
  place(second, 54, le16(1));
  place(second, 56, le16(241));

  Bytes file = fileBytes("events.dat");
  EXPECT_EQ("", firstDifference(first + second, file));
  ASSERT_EQ(126u, file.size());
  EXPECT_EQ(bytesOf("ases"), file.substr(63 + 16, 4));
}

}  // namespace
