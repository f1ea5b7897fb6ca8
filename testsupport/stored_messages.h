// The messages of a message base as the BBS reads them, for tests that
// look at what a night stored: sender, recipient, subject, status and the
// text lines with their colour codes taken out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/bytes.h"

struct StoredMessage {
  std::string from, to, subject;
  uint8_t status = 0;
  std::vector<std::string> lines;  // colour codes removed
};

struct StoredBase {
  std::vector<StoredMessage> messages;  // in index order, free slots passed over
  std::string problem;                  // empty, or why the walk stopped early
};

StoredBase readStoredBase(const Bytes& brd, const Bytes& mix);
