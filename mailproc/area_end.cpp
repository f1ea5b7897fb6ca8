/*
 * Stores the results of one area in a fixed order: message base, mark, board record. The first
 * fault ends the sequence, so a base that could not be committed leaves mark and BOARDS.DAT
 * unwritten. finishArea clears the run's step only after all of this succeeded.
 */
#include "mailproc/area_end.h"

#include "datafiles/boards.h"
#include "mailproc/console.h"
#include "mailproc/holding_directory.h"
#include "mailproc/run_fault.h"
#include "platform/dos_sync.h"

namespace {

// The .BRD is committed before the .MIX, whose records point into it. A new base also needs its
// directory synced; created stays set if that fails, so a later call tries again.
std::optional<AreaFault> commitBase(const AreaContext& area, MessageBase& base) {
  auto fault = [&area](const char* extension, const DosResult& cause) {
    return AreaFault{
        formatMessage("Error occurred while writing %s.%s", area.name.c_str(), extension), cause};
  };
  if (DosResult brd = dosCommit(base.brd); !brd.ok()) return fault("BRD", brd);
  if (DosResult mix = dosCommit(base.mix); !mix.ok()) return fault("MIX", mix);
  if (base.created) {
    if (DosResult synced = dosSyncDirectoryOf(base.brd); !synced.ok()) return fault("BRD", synced);
    base.created = false;
  }
  return std::nullopt;
}

}  // namespace

std::optional<AreaFault> storeAreaEnd(MailRun& run, AreaContext& area, const AreaEnd& end) {
  // Asked once, so the commit of the base and the storing of the board record follow the same
  // answer.
  bool stepped = holdsStep(run);
  if (end.base && end.base->brd.isOpen() && stepped) {
    if (std::optional<AreaFault> fault = commitBase(area, *end.base)) return fault;
  }
  if (end.mark) {
    if (DosResult saved = saveMark(area); !saved.ok())
      return AreaFault{
          formatMessage("Could not store the mark in %sHI-WATER.MRK", area.holding.c_str()), saved};
    // 1.MSG is for the other EchoMail programs: one that could not be
    // written is reported there, and the mark stays stored.
    if (end.markMessage) saveMarkMessageOrReport(run, area);
  }
  if (end.record) {
    if (DosResult stored = storeBoardRecord(run.areaFile, static_cast<uint32_t>(area.recordIndex),
                                            area.record, stepped);
        !stored.ok())
      return AreaFault{"Error occurred while writing BOARDS.DAT", stored};
  }
  return std::nullopt;
}

// True means stored and step cleared. A step that cannot be cleared counts as a fault like any
// other, and the area is held if the step is still there after the report.
bool finishArea(MailRun& run, AreaContext& area, const AreaEnd& end) {
  std::optional<AreaFault> fault = storeAreaEnd(run, area, end);
  if (!fault) {
    DosResult cleared = clearStep(run);
    if (cleared.ok()) return true;
    fault = AreaFault{"Error occurred while writing DOVRECAL.JNL", cleared};
  }
  reportAreaFault(run, fault->text, fault->cause);
  if (holdsStep(run)) holdArea(run, area, "its end could not be stored");
  return false;
}
