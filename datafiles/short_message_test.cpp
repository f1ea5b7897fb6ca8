/*
 * Checks the installation note as a whole file and as a record in memory, with a clock of known
 * values so that the expected text can be written out.
 */
#include "datafiles/short_message.h"

#include "testsupport/data_file_test_support.h"

namespace {

class ShortMessageFile : public InScratchDirectory {};

TEST_F(ShortMessageFile, TheNoteOfTheInstallationWithDateAndTime) {
  writeShortMessage(fixedClock());
  Bytes expected(163, 0);
  place(expected, 0, ps("Talvenor system initialized on 02/05/96 at 13:45:30."));
  place(expected, 161, le16(1));
  Bytes file = fileBytes("shortmsg.dat");
  EXPECT_EQ("", firstDifference(expected, file));
  // The length byte says 52, so the closing full stop sits at index 52, not 51.
  EXPECT_EQ(52, file[0]);
  EXPECT_EQ('.', file[52]);
}

TEST_F(ShortMessageFile, AYear2000DateIsWrittenWithTheYear00) {
  DosDateTime millennium = fixedClock();
  millennium.year = 2000;
  millennium.month = 1;
  millennium.day = 1;
  millennium.hour = 0;
  millennium.minute = 0;
  millennium.second = 7;
  ShortMessageRecord message = buildDefaultShortMessage(millennium);
  // 53 bytes are the length byte and its 52 characters.
  EXPECT_EQ(ps("Talvenor system initialized on 01/01/00 at 00:00:07."),
            Bytes(message.bytes.data(), 53));
}

}  // namespace
