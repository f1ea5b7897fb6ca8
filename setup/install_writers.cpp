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

// The network record is made from the main configuration, and the message
// area copies its origin text and colours from the network record.
SystemConfigRecord mainConfig;
NetworkRecord network;

void writeNetwork() {
  network = writeNetworkRecord(mainConfig);
}
void writeUsers() {
  writeDefaultUsers(dosNow());
}
void writeBoards() {
  writeDefaultBoards(pathTable[MSGS_PATH], network);
}
void writeFileAreas() {
  writeDefaultAreas(pathTable[START_PATH]);
}
void writeMiscList() {
  writeEmptyDirFile("misc");
}
void writeShortMessageNow() {
  writeShortMessage(dosNow());
}

}  // namespace

void writeMainConfig() {
  InstallPaths paths;
  paths.data = pathTable[DATA_PATH];
  paths.msgs = pathTable[MSGS_PATH];
  paths.menus = pathTable[MENUS_PATH];
  paths.tfiles = pathTable[TFILES_PATH];
  paths.ansi = pathTable[ANSI_PATH];
  paths.trap = pathTable[TRAP_PATH];
  paths.temp = pathTable[TEMP_PATH];
  paths.swap = pathTable[SWAP_PATH];
  mainConfig = writeSystemConfig(paths, dosNow());
}

void writeStringFile() {
  writeStringDat();
}

const std::array<InstallWriter, INSTALL_WRITER_COUNT> INSTALL_WRITERS = {
    writeMainConfig, writeModemDat,    writeStringFile, writeNetwork,         writeUsers,
    writeNamesList,  writeMacroList,   writeBoards,     writeFileAreas,       writeDefaultDayStats,
    writeEventsDat,  writeLastCallers, writeVotingDat,  writeShortMessageNow, writeMiscList,
};
