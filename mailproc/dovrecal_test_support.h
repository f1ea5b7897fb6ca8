// A small BBS installation in a scratch directory for running DOVRECAL end
// to end, its data files written byte by byte from their layouts (not
// through the program's own readers and writers): STATUS.DAT in the
// working directory pointing at DATA\ and MSGS\, FIDONET.DAT with the
// address 1:234/56.7, and an empty BOARDS.DAT unless a test gives areas.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

namespace dovrecal_test {

inline void putText(Bytes& bytes, size_t offset, const std::string& text) {
  bytes[offset] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}

inline void putInt16(Bytes& bytes, size_t offset, int16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

// STATUS.DAT (the layout of TALVENOR.DAT, 5721 bytes): the DATA path at 0
// and the MSGS path at 320, PStrings of capacity 79.
inline Bytes statusFile(const std::string& dataPath, const std::string& msgsPath) {
  Bytes bytes(5721, 0);
  putText(bytes, 0, dataPath);
  putText(bytes, 320, msgsPath);
  return bytes;
}

// FIDONET.DAT: 2048 bytes; zone, net, node, point at 0, 2, 4, 6, the
// origin text (PString 50) at 8.
inline Bytes networkFile(int16_t zone, int16_t net, int16_t node, int16_t point,
                         const std::string& origin) {
  Bytes bytes(2048, 0);
  putInt16(bytes, 0, zone);
  putInt16(bytes, 2, net);
  putInt16(bytes, 4, node);
  putInt16(bytes, 6, point);
  putText(bytes, 8, origin);
  return bytes;
}

struct Area {
  std::string fileName = "GENERAL";
  std::string holdingPath = "ECHO\\";
  int16_t type = 1;
  uint8_t areaFlags = 0x0F;
  std::string origin;
  int16_t zone = 0, net = 0, node = 0;
};

inline Area makeArea(const std::string& fileName, const std::string& holdingPath, int16_t type,
                     uint8_t areaFlags = 0x0F) {
  Area area;
  area.fileName = fileName;
  area.holdingPath = holdingPath;
  area.type = type;
  area.areaFlags = areaFlags;
  return area;
}

// A BoardRecord of 256 bytes: fileName PString 8 at 41, holdingPath
// PString 40 at 54, textFlags 182, areaFlags 183, areaType at 188,
// originText PString 50 at 190, areaZone/Net/Node at 245/247/249.
inline Bytes areaRecord(const Area& area) {
  Bytes bytes(256, 0);
  putText(bytes, 0, "Test area");
  putText(bytes, 41, area.fileName);
  putText(bytes, 54, area.holdingPath);
  bytes[182] = 0x60;
  bytes[183] = area.areaFlags;
  putInt16(bytes, 188, area.type);
  putText(bytes, 190, area.origin);
  putInt16(bytes, 245, area.zone);
  putInt16(bytes, 247, area.net);
  putInt16(bytes, 249, area.node);
  return bytes;
}

class Installation {
 public:
  Installation() {
    makeDirectories(dir.file("DATA"));
    makeDirectories(dir.file("MSGS"));
    writeFileBytes(dir.file("STATUS.DAT"), statusFile("DATA\\", "MSGS\\"));
    writeFileBytes(dir.file("DATA/FIDONET.DAT"), networkFile(1, 234, 56, 7, "Test BBS"));
    writeFileBytes(dir.file("DATA/BOARDS.DAT"), Bytes());
  }

  void setAreas(const std::vector<Area>& areas) {
    Bytes bytes;
    for (const auto& area : areas) bytes += areaRecord(area);
    writeFileBytes(dir.file("DATA/BOARDS.DAT"), bytes);
  }

  void write(const std::string& relative, std::string_view text) {
    writeFileText(dir.file(relative), text);
  }
  std::string read(const std::string& relative) const { return readFileText(dir.file(relative)); }
  bool exists(const std::string& relative) const { return fileExists(dir.file(relative)); }

  BinaryResult run(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {}) const {
    BinaryRun run;
    run.program = "dovrecal";
    run.args = std::move(args);
    run.directory = dir.path();
    run.env = std::move(env);
    return runBinary(run);
  }

  std::string path() const { return dir.path(); }
  std::string file(const std::string& relative) const { return dir.file(relative); }

 private:
  ScratchDir dir;
};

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
