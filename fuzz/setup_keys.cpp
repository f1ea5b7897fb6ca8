// The keys of SETUP: menus, yes/no questions and the field editor of the
// paths. Whatever is typed, everything is written on the drive (the
// directories typed are made there), and a TALVENOR.DAT written is whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "setup/setup_program.h"
#include "testsupport/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDrive drive;
  drive.write("BBS/MAIN.MNU", bytesOf("Main menu\r\n"));
  drive.write("BBS/WELCOME.ANS", bytesOf("Welcome\r\n"));
  std::string keys(reinterpret_cast<const char*>(data), size);

  int code = drive.run("BBS", {}, runSetup, keys);
  checkExitCode(code, {0, 1, 2, 3, 4, 5, 100, 101, 255}, "setup");
  Bytes config = drive.read("BBS/TALVENOR.DAT");
  fuzzCheck(config.empty() || config.size() == 5721,
            "TALVENOR.DAT has " + std::to_string(config.size()) + " bytes");
  return 0;
}
