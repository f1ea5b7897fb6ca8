// The fixture of the TOSS tests (toss_test.cpp, toss_full_disk_test.cpp):
// a BBS home built byte by byte, its areas, numbered messages.
#pragma once

#include <string>

#include "platform/dos_date_time.h"
#include "testsupport/dovrecal_home.h"

// The fixed clock of every run: Monday 5 February 1996, 13:45:30.50.
inline const DosDateTime CLOCK = dosDateTime(1996, 2, 5, 13, 45, 30, 50);

class TossTest : public ::testing::Test {
 protected:
  AreaFixture echoArea(const std::string& name) {
    AreaFixture area;
    area.fileName = name;
    area.holdingPath = site.holding(name);
    return area;
  }
  AreaFixture xmailArea(const std::string& name) {
    AreaFixture area = echoArea(name);
    area.areaType = 2;
    return area;
  }
  void writeNumbered(const std::string& area, int from, int to) {
    for (int n = from; n <= to; ++n) {
      FidoFixture message;
      message.body = "Message " + std::to_string(n) + "\r";
      site.writeMessage(area, n, message);
    }
  }
  // The area record at position k of BOARDS.DAT.
  Bytes boardRecord(size_t k) const { return site.boards().substr(k * 256, 256); }

  DovrecalHome site;
};
