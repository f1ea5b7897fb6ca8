/*
 * Turns CP437 bytes into UTF-8 for terminals and JSON, copying printable ASCII as it is and
 * sending other bytes through the glyph table.
 */
#include "bases/text_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bases/base_site.h"
#include "platform/cp437.h"

std::string displayField(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F)
      out += c;
    else
      appendCp437AsUtf8(out, b);
  }
  return out;
}

std::string displayColumn(std::string_view cp437, size_t width) {
  // Cuts and pads while one byte is still one column; in UTF-8 a glyph may take several bytes.
  std::string cut(cp437.substr(0, width));
  cut.resize(width, ' ');
  return displayField(cut);
}

std::string jsonString(std::string_view cp437) {
  std::string out = "\"";
  for (char c : cp437) {
    uint8_t b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      appendCp437AsUtf8(out, b);
    }
  }
  return out + "\"";
}

void writeStandardOutput(const std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The flush brings out errors that buffering would hide until exit.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    failTool(std::string("cannot write standard output: ") + std::strerror(errno));
}
