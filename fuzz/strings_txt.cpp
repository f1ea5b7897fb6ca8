// STRINGS.TXT as PHRASER compiles it: the input is the file. STRINGS.TXT
// stays as it was, and after an ordinary end record n of STRINGS.DAT holds
// line n: a line ends at CR (an LF behind it belongs to the line end), a
// lone LF is a character, Ctrl-Z ends the text, a line keeps its first 255
// characters, and the first line is compiled even from an empty file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/strings_dat.h"
#include "fuzz/support/fuzz_support.h"
#include "phraser/string_compiler.h"

namespace {

std::vector<std::string> expectedLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  size_t at = 0;
  do {
    std::string line;
    while (at < size && data[at] != '\r' && data[at] != '\n' && data[at] != 0x1A) {
      if (line.size() < STRING_TABLE_TEXT_CAPACITY) line.push_back(static_cast<char>(data[at]));
      ++at;
    }
    // CR LF, a lone CR or a lone LF ends a line.
    if (at < size && data[at] == '\r') {
      ++at;
      if (at < size && data[at] == '\n') ++at;
    } else if (at < size && data[at] == '\n') {
      ++at;
    }
    lines.push_back(line);
  } while (at < size && data[at] != 0x1A);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDrive drive;
  Bytes text(data, size);
  drive.write("BBS/STRINGS.TXT", text);

  int code = drive.run("BBS", {}, runStringCompiler);
  checkExitCode(code, {0, 1, 2, 3, 4, 5, 100, 101}, "phraser");
  fuzzCheck(drive.read("BBS/STRINGS.TXT") == text, "STRINGS.TXT changed");
  Bytes table = drive.read("BBS/STRINGS.DAT");
  fuzzCheck(table.size() % STRING_TABLE_RECORD_SIZE == 0 &&
                table.size() <= (MAX_STRING_NUMBER + 1) * STRING_TABLE_RECORD_SIZE,
            "STRINGS.DAT has " + std::to_string(table.size()) + " bytes");
  if (code != 0) return 0;
  std::vector<std::string> lines = expectedLines(data, size);
  fuzzCheck(table.size() == lines.size() * STRING_TABLE_RECORD_SIZE,
            "STRINGS.DAT holds " + std::to_string(table.size() / STRING_TABLE_RECORD_SIZE) +
                " strings for " + std::to_string(lines.size()) + " lines");
  for (size_t n = 0; n < lines.size(); ++n) {
    const uint8_t* record = table.data() + n * STRING_TABLE_RECORD_SIZE;
    std::string stored(reinterpret_cast<const char*>(record + 1), record[0]);
    fuzzCheck(stored == lines[n], "string " + std::to_string(n) + " is not its line");
  }
  return 0;
}
