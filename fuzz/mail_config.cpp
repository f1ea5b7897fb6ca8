// DOVRECAL.CFG, DOVRECAL.DEL and the command line: the input is the
// configuration file, a separator, the deletion file and, after another
// separator, the command line words (split at blanks; "ALL -D" when there
// is none). A last -S keeps the configured commands from running (they
// would start only a command interpreter that does nothing, but a process
// a run costs the fuzzer most of its speed).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/mail_site.h"
#include "mailproc/mail_processor.h"

namespace {

std::vector<std::string> words(const Bytes& line) {
  std::vector<std::string> result;
  std::string word;
  for (uint8_t c : line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) result.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(c));
    }
  }
  if (!word.empty()) result.push_back(word);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 3);
  FuzzDrive drive;
  writeMailSite(drive);
  drive.write(MAIL_CONFIG, *parts[0]);
  if (parts[1]) drive.write(MAIL_DELETIONS, *parts[1]);
  std::vector<std::string> args =
      parts[2] ? words(*parts[2]) : std::vector<std::string>{"ALL", "-D"};
  args.push_back("-S");
  Bytes brd = drive.read(GENERAL_BRD);
  Bytes boards = drive.read(MAIL_BOARDS);

  checkExitCode(drive.run(MAIL_HOME, args, runMailProcessor), DOVRECAL_EXIT_CODES, "dovrecal");
  Bytes brdAfter = drive.read(GENERAL_BRD);
  fuzzCheck(brdAfter.compare(0, brd.size(), brd) == 0, "the old bytes of the .BRD changed");
  checkBoardsKept(boards, drive.read(MAIL_BOARDS));
  return 0;
}
