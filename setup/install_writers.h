// The default data files of a new installation, written into the start
// directory in the order the installation calls them (the main
// configuration first, carrying the paths as the directories left them),
// and the two single files that the menu's smaller services write.
#pragma once

#include <array>
#include <cstddef>

#include "datafiles/network.h"
#include "datafiles/system_config.h"
#include "setup/install_paths.h"

// What the writers of one installation hand on to each other: the network
// record is made from the main configuration, and the message area copies
// its origin text and colours from the network record.
struct InstallFiles {
  const PathTable& paths;
  SystemConfigRecord mainConfig;
  NetworkRecord network;
};

using InstallWriter = void (*)(InstallFiles& files);
constexpr int INSTALL_WRITER_COUNT = 15;

// TALVENOR.DAT, modem.dat, string.dat, fidonet.dat, user.lst, names.lst,
// macro.lst, boards.dat, uploads.dat, zlog.dat, events.dat, laston.dat,
// voting.dat, shortmsg.dat, misc.DIR.
extern const std::array<InstallWriter, INSTALL_WRITER_COUNT> INSTALL_WRITERS;

// TALVENOR.DAT from the path table as it stands.
SystemConfigRecord writeMainConfig(const PathTable& paths);
// string.dat with its defaults.
void writeStringFile();
