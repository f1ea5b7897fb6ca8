// Inbound *.MSG files as TOSS meets them: the input is 2.MSG of the
// EchoMail area GENERAL and, after separators, 3.MSG, HI-WATER.MRK and the
// high-water message 1.MSG, tossed with the deletion rules on into a base
// that already holds messages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/mail_site.h"
#include "mailproc/mail_processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 4);
  FuzzDrive drive;
  writeMailSite(drive);
  drive.write(std::string(GENERAL_HOLDING) + "2.MSG", *parts[0]);
  if (parts[1]) drive.write(std::string(GENERAL_HOLDING) + "3.MSG", *parts[1]);
  if (parts[2]) drive.write(std::string(GENERAL_HOLDING) + "HI-WATER.MRK", *parts[2]);
  if (parts[3]) drive.write(std::string(GENERAL_HOLDING) + "1.MSG", *parts[3]);
  Bytes brd = drive.read(GENERAL_BRD), mix = drive.read(GENERAL_MIX);
  Bytes boards = drive.read(MAIL_BOARDS);

  int code = drive.run(MAIL_HOME, {"TOSS", "-D", "-S"}, runMailProcessor);
  checkExitCode(code, DOVRECAL_EXIT_CODES, "dovrecal");
  checkTossedBase(brd, mix, drive.read(GENERAL_BRD), drive.read(GENERAL_MIX));
  checkBoardsKept(boards, drive.read(MAIL_BOARDS));
  return 0;
}
