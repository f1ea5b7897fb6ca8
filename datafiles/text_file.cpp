#include "datafiles/text_file.h"

#include <string>

int openTextReader(TextReader& reader, std::string_view dosPath) {
  reader = TextReader{};
  if (int error = dosOpen(reader.file, dosPath, OpenAccess::ReadOnly)) return error;
  // Text files of these programs are small; reading the whole file at once
  // keeps the line rules in one simple loop.
  char chunk[16384];
  for (;;) {
    size_t got = 0;
    if (int error = dosRead(reader.file, chunk, sizeof chunk, got)) return error;
    reader.buffer.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  size_t ctrlZ = reader.buffer.find('\x1A');
  if (ctrlZ != std::string::npos) reader.buffer.resize(ctrlZ);
  return 0;
}

std::string readTextLine(TextReader& reader, size_t capacity) {
  std::string line;
  const std::string& text = reader.buffer;
  size_t& p = reader.position;
  while (p < text.size() && text[p] != '\r') {
    if (line.size() < capacity) line.push_back(text[p]);
    ++p;
  }
  if (p < text.size()) {
    ++p;  // the CR
    if (p < text.size() && text[p] == '\n') ++p;
  }
  return line;
}

bool endOfText(TextReader& reader) {
  return reader.position >= reader.buffer.size();
}

int closeTextReader(TextReader& reader) {
  return dosClose(reader.file);
}

int writeTextLine(DosFile& file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  size_t written = 0;
  return dosWrite(file, line.data(), line.size(), written);
}
