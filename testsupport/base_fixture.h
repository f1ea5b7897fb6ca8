// A message base written byte by byte from the layouts (headers, line
// records and index records of testsupport/mail_fixtures.h), messages one
// behind the other as the BBS and DOVRECAL write them, and talvenor-base
// run in a DovrecalHome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/dovrecal_home.h"
#include "testsupport/mail_fixtures.h"

struct FixtureMessage {
  BaseMessageFixture header;  // textOffset and textLength are set here
  Bytes text;                 // line records
  uint32_t serial = 0;
  DosDateTime postedAt = dosDateTime(1996, 2, 5, 13, 45, 30);
  uint8_t status = 0x81;
};

struct FixtureBase {
  Bytes brd, mix;
  std::vector<uint32_t> headerAt;  // of each message
};

// A received reply from Arne Voss of two line records, "Second" and the
// quote "> quote" in colour 3: 21 bytes of text.
FixtureMessage receivedQuotedReply(uint32_t serial);

FixtureBase buildFixtureBase(const std::vector<FixtureMessage>& messages);
// Writes GENERAL.BRD and .MIX (or another name's) into the home's MSGS.
void writeFixtureBase(const DovrecalHome& home, const std::string& name, const FixtureBase& base);

// The built talvenor-base in the home, with the fixed clock.
BinaryResult runBaseBinary(const DovrecalHome& home, const std::vector<std::string>& args,
                           const std::string& stdinText = "");
