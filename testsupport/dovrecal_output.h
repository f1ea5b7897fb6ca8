// What DOVRECAL shows, as the end-to-end tests read it: its transcript
// without trailing blanks, the banner, and the text video memory of a run.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/bytes.h"

namespace dovrecal_test {

// The transcript with the trailing blanks of each line removed.
inline std::string stripped(const std::string& transcript) {
  std::string out;
  size_t start = 0;
  while (start < transcript.size()) {
    size_t end = transcript.find('\n', start);
    bool hasEnd = end != std::string::npos;
    if (!hasEnd) end = transcript.size();
    std::string line = transcript.substr(start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    out += line;
    if (hasEnd) out += '\n';
    start = end + 1;
  }
  return out;
}

inline const std::string BANNER =
    "\n"
    "\n"
    "DOVRECAL v2.01 - Copyright (C) 1996 Merrowfield Software\n"
    "For use with the Orrinth Host System.\n"
    "\n";

// What a run prints after the banner and the network address line.
inline std::string afterAddress(const std::string& transcript) {
  std::string text = stripped(transcript);
  const std::string marker = "Network address: 1:234/56.7\n";
  size_t at = text.find(marker);
  return at == std::string::npos ? "<no address line in>\n" + text
                                 : text.substr(at + marker.size());
}

// The 4000 bytes of text video memory: the character and the attribute of
// a cell (1-based column and row).
struct ScreenDump {
  Bytes bytes;
  uint8_t character(int column, int row) const {
    return bytes[static_cast<size_t>(((row - 1) * 80 + (column - 1)) * 2)];
  }
  uint8_t attribute(int column, int row) const {
    return bytes[static_cast<size_t>(((row - 1) * 80 + (column - 1)) * 2 + 1)];
  }
  std::string rowText(int row) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(character(c, row));
    return text;
  }
  // The row whose text begins with the given text, 0 when none.
  int findRow(const std::string& start) const {
    for (int r = 1; r <= 25; ++r)
      if (rowText(r).compare(0, start.size(), start) == 0) return r;
    return 0;
  }
};

}  // namespace dovrecal_test
