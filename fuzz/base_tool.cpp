// talvenor-base over arbitrary bases: the input is GENERAL.BRD, a
// separator, GENERAL.MIX, a separator and HI-WATER.MRK. check, list, read
// and stats run in-process on it and must keep their promises whatever
// the bytes: no crash, only the documented exit codes, no file changed or
// created, every output valid UTF-8 with no control byte of the input in
// it, and a base check calls sound is one that list and read take whole.
#include "bases/base_tool.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/mail_site.h"

namespace {

BaseToolResult last;
std::vector<std::string> lastArgs;

int body(const std::vector<std::string>& args) {
  last = runBaseCommand(args, true);
  return last.exitCode;
}

// Valid UTF-8 in which no byte below 0x20 but LF and ESC appears, and ESC
// only as the start of our own colour codes "ESC [ 0 ... m".
void checkShown(const std::string& text, const char* command) {
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == 0x1B) {
      fuzzCheck(text.compare(i, 3, "\x1b[0") == 0, std::string(command) + ": a bare ESC shown");
      size_t end = text.find('m', i);
      fuzzCheck(end != std::string::npos, std::string(command) + ": an open colour code");
      i = end + 1;
      continue;
    }
    fuzzCheck(b >= 0x20 || b == '\n', std::string(command) + ": a control byte shown");
    fuzzCheck(b != 0x7F, std::string(command) + ": DEL shown");
    size_t extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 9;
    fuzzCheck(extra != 9 && i + extra < text.size(), std::string(command) + ": not UTF-8");
    fuzzCheck(extra != 1 || b >= 0xC2, std::string(command) + ": an overlong form or C1 code");
    for (size_t k = 1; k <= extra; ++k)
      fuzzCheck((static_cast<uint8_t>(text[i + k]) >> 6) == 2,
                std::string(command) + ": not UTF-8");
    i += extra + 1;
  }
}

BaseToolResult run(FuzzDrive& drive, const std::vector<std::string>& args,
                   std::initializer_list<int> codes) {
  FileTree before = snapshotTree(drive.root());
  int code = drive.run(MAIL_HOME, args, body);
  checkExitCode(code, codes, ("talvenor-base " + args[0] + " (" + last.err + ")").c_str());
  checkFilesKept(before, snapshotTree(drive.root()));
  fuzzCheck(snapshotTree(drive.root()).size() == before.size(),
            "talvenor-base " + args[0] + " created a file");
  checkShown(last.out, args[0].c_str());
  checkShown(last.err, args[0].c_str());
  return last;
}

size_t rows(const std::string& list) {
  size_t lines = 0;
  for (char c : list) lines += c == '\n';
  return lines - 1;  // the heading
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 3);
  FuzzDrive drive;
  writeMailSite(drive);
  if (parts[0]) drive.write(GENERAL_BRD, *parts[0]);
  if (parts[1]) drive.write(GENERAL_MIX, *parts[1]);
  if (parts[2]) drive.write(std::string(GENERAL_HOLDING) + "HI-WATER.MRK", *parts[2]);

  BaseToolResult check = run(drive, {"check", "GENERAL"}, {0, 1});
  BaseToolResult list = run(drive, {"list", "GENERAL"}, {0});
  run(drive, {"list", "GENERAL", "--json"}, {0});
  run(drive, {"stats", "--json"}, {0});
  size_t messages = rows(list.out);
  // Only a message the list has can be read; a sound base reads whole.
  for (size_t n = 1; n <= messages && n <= 4; ++n) {
    BaseToolResult read = run(drive, {"read", "GENERAL", std::to_string(n)}, {0});
    run(drive, {"read", "GENERAL", std::to_string(n), "--html"}, {0});
    if (check.exitCode == 0)
      fuzzCheck(read.out.find("Damaged: ") == std::string::npos,
                "a message of a sound base reads as damaged");
  }
  run(drive, {"read", "GENERAL", std::to_string(messages + 1)}, {2});
  return 0;
}
