// The data files the mail processor takes from the BBS: the input is
// STATUS.DAT, FIDONET.DAT and BOARDS.DAT, joined by separators (a missing
// part keeps the site's file), worked through with DOVRECAL ALL.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/mail_site.h"
#include "mailproc/mail_processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 3);
  FuzzDrive drive;
  writeMailSite(drive);
  if (parts[0]) drive.write(MAIL_STATUS, *parts[0]);
  if (parts[1]) drive.write(MAIL_NETWORK, *parts[1]);
  if (parts[2]) drive.write(MAIL_BOARDS, *parts[2]);
  Bytes brd = drive.read(GENERAL_BRD);
  Bytes boards = drive.read(MAIL_BOARDS);

  checkExitCode(drive.run(MAIL_HOME, {"ALL", "-D", "-S"}, runMailProcessor), DOVRECAL_EXIT_CODES,
                "dovrecal");
  Bytes brdAfter = drive.read(GENERAL_BRD);
  fuzzCheck(brdAfter.compare(0, brd.size(), brd) == 0, "the old bytes of the .BRD changed");
  checkBoardsKept(boards, drive.read(MAIL_BOARDS));
  return 0;
}
