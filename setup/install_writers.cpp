/*
 * Brings the writers of the default data files to one signature and lists them in the order an
 * installation runs them. The caller passes one InstallFiles to each in turn: the first entry
 * stores the main configuration there, the fourth makes the network record from it, and the eighth
 * gives that record to the message areas. Moving an entry ahead of its source would hand it an
 * empty record.
 */
#include "setup/install_writers.h"

#include "datafiles/boards.h"
#include "datafiles/day_stats.h"
#include "datafiles/events.h"
#include "datafiles/file_areas.h"
#include "datafiles/last_callers.h"
#include "datafiles/macro_list.h"
#include "datafiles/modem.h"
#include "datafiles/names_list.h"
#include "datafiles/network.h"
#include "datafiles/short_message.h"
#include "datafiles/string_dat.h"
#include "datafiles/system_config.h"
#include "datafiles/users.h"
#include "datafiles/voting.h"
#include "platform/clock.h"
#include "setup/install_paths.h"

namespace {

void writeMainConfigOf(InstallFiles& files) {
  files.mainConfig = writeMainConfig(files.paths);
}
void writeNetwork(InstallFiles& files) {
  files.network = writeNetworkRecord(files.mainConfig);
}
void writeUsers(InstallFiles&) {
  writeDefaultUsers(dosNow());
}
void writeBoards(InstallFiles& files) {
  writeDefaultBoards(files.paths[MSGS_PATH], files.network);
}
void writeFileAreas(InstallFiles& files) {
  writeDefaultAreas(files.paths[START_PATH]);
}
void writeMiscList(InstallFiles&) {
  writeEmptyDirFile("misc");
}
void writeShortMessageNow(InstallFiles&) {
  writeShortMessage(dosNow());
}

// A writer that needs nothing of the installation.
template <void (*write)()>
void plainWriter(InstallFiles&) {
  write();
}

}  // namespace

// Takes the entries as they stand, so an installation has to create its directories first to get
// the trailing backslashes into the file.
SystemConfigRecord writeMainConfig(const PathTable& pathTable) {
  InstallPaths paths;
  paths.data = pathTable[DATA_PATH];
  paths.msgs = pathTable[MSGS_PATH];
  paths.menus = pathTable[MENUS_PATH];
  paths.tfiles = pathTable[TFILES_PATH];
  paths.ansi = pathTable[ANSI_PATH];
  paths.trap = pathTable[TRAP_PATH];
  paths.temp = pathTable[TEMP_PATH];
  paths.swap = pathTable[SWAP_PATH];
  return writeSystemConfig(paths, dosNow());
}

void writeStringFile() {
  writeStringDat();
}

// A missing entry would still compile and leave a null pointer at the end, which the installation
// loop would call.
const std::array<InstallWriter, INSTALL_WRITER_COUNT> INSTALL_WRITERS = {
    writeMainConfigOf,
    plainWriter<writeModemDat>,
    plainWriter<writeStringFile>,
    writeNetwork,
    writeUsers,
    plainWriter<writeNamesList>,
    plainWriter<writeMacroList>,
    writeBoards,
    writeFileAreas,
    plainWriter<writeDefaultDayStats>,
    plainWriter<writeEventsDat>,
    plainWriter<writeLastCallers>,
    plainWriter<writeVotingDat>,
    writeShortMessageNow,
    writeMiscList,
};
