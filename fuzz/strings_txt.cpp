// STRINGS.TXT as PHRASER compiles it: the input is the file. STRINGS.TXT
// stays as it was, and STRINGS.DAT holds whole records, at most 32768.
#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/strings_dat.h"
#include "fuzz/support/fuzz_support.h"
#include "phraser/string_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDrive drive;
  Bytes text(data, size);
  drive.write("BBS/STRINGS.TXT", text);

  checkExitCode(drive.run("BBS", {}, runStringCompiler), {0, 1, 2, 3, 4, 5, 100, 101}, "phraser");
  fuzzCheck(drive.read("BBS/STRINGS.TXT") == text, "STRINGS.TXT changed");
  Bytes table = drive.read("BBS/STRINGS.DAT");
  fuzzCheck(table.size() % STRING_TABLE_RECORD_SIZE == 0 &&
                table.size() <= (MAX_STRING_NUMBER + 1) * STRING_TABLE_RECORD_SIZE,
            "STRINGS.DAT has " + std::to_string(table.size()) + " bytes");
  return 0;
}
