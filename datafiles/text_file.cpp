#include "datafiles/text_file.h"

#include <algorithm>
#include <string>

#include "platform/dos_open.h"

namespace {

constexpr size_t READ_PIECE = 16384;

// True when a byte is there to look at; reads the next piece when the last
// one is used up.
bool haveByte(TextReader& reader) {
  if (reader.position < reader.buffer.size()) return true;
  if (reader.drained) return false;
  reader.buffer.resize(READ_PIECE);
  reader.position = 0;
  size_t got = 0;
  reader.readError = dosRead(reader.file, reader.buffer.data(), READ_PIECE, got);
  if (!reader.readError.ok()) got = 0;
  reader.buffer.resize(got);
  size_t ctrlZ = reader.buffer.find('\x1A');
  if (ctrlZ != std::string::npos) {
    reader.buffer.resize(ctrlZ);
    reader.drained = true;
  }
  if (got == 0) reader.drained = true;
  return !reader.buffer.empty();
}

}  // namespace

DosResult openTextReader(TextReader& reader, std::string_view dosPath) {
  reader = TextReader{};
  return dosOpen(reader.file, dosPath, OpenAccess::ReadOnly);
}

std::string readTextLine(TextReader& reader, size_t capacity) {
  std::string line;
  // A piece at a time up to the line end; what lies beyond the capacity
  // is skipped.
  while (haveByte(reader)) {
    size_t end = reader.buffer.find_first_of("\r\n", reader.position);
    size_t stop = end == std::string::npos ? reader.buffer.size() : end;
    size_t kept = std::min(stop - reader.position, capacity - std::min(capacity, line.size()));
    line.append(reader.buffer, reader.position, kept);
    reader.position = stop;
    if (end != std::string::npos) break;
  }
  if (haveByte(reader)) {
    // A file from a Linux editor ends its lines with LF alone; it must read
    // as the same lines as the DOS file, not as one long line.
    bool carriageReturn = reader.buffer[reader.position] == '\r';
    ++reader.position;
    if (carriageReturn && haveByte(reader) && reader.buffer[reader.position] == '\n')
      ++reader.position;
  }
  return line;
}

bool endOfText(TextReader& reader) {
  return !haveByte(reader);
}

DosResult closeTextReader(TextReader& reader) {
  return dosClose(reader.file);
}

DosResult writeTextLine(DosFile& file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  size_t written = 0;
  return dosWrite(file, line.data(), line.size(), written);
}
