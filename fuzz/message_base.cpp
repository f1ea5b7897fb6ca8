// The message base as the mail processor reads it: the input is
// GENERAL.BRD, a separator and GENERAL.MIX. TOSS appends the waiting
// inbound messages to it; SCAN, on a fresh copy, exports what is marked as
// whole *.MSG files.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/mail_site.h"
#include "mailproc/mail_processor.h"

namespace {

struct BaseRun {
  Bytes brdBefore, mixBefore, brdAfter, mixAfter;
};

BaseRun runOnBase(const std::optional<Bytes>& brd, const std::optional<Bytes>& mix,
                  const char* function) {
  FuzzDrive drive;
  writeMailSite(drive);
  if (brd) drive.write(GENERAL_BRD, *brd);
  if (mix) drive.write(GENERAL_MIX, *mix);
  BaseRun run{drive.read(GENERAL_BRD), drive.read(GENERAL_MIX), {}, {}};
  Bytes boards = drive.read(MAIL_BOARDS);
  FileTree holding = snapshotTree(drive.file(GENERAL_HOLDING));
  checkExitCode(drive.run(MAIL_HOME, {function, "-S"}, runMailProcessor), DOVRECAL_EXIT_CODES,
                "dovrecal");
  checkBoardsKept(boards, drive.read(MAIL_BOARDS));
  checkExportedMessages(holding, snapshotTree(drive.file(GENERAL_HOLDING)));
  run.brdAfter = drive.read(GENERAL_BRD);
  run.mixAfter = drive.read(GENERAL_MIX);
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = splitParts(data, size, 2);
  BaseRun toss = runOnBase(parts[0], parts[1], "TOSS");
  checkTossedBase(toss.brdBefore, toss.mixBefore, toss.brdAfter, toss.mixAfter);
  BaseRun scan = runOnBase(parts[0], parts[1], "SCAN");
  checkScannedBase(scan.brdBefore, scan.mixBefore, scan.brdAfter, scan.mixAfter);
  return 0;
}
