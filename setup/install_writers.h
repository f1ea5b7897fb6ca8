// The default data files of a new installation, written into the start
// directory in the order the installation calls them (the main
// configuration first, carrying the paths as the directories left them),
// and the two single files that the menu's smaller services write.
#pragma once

#include <array>
#include <cstddef>

using InstallWriter = void (*)();
constexpr int INSTALL_WRITER_COUNT = 15;

// TALVENOR.DAT, modem.dat, string.dat, fidonet.dat, user.lst, names.lst,
// macro.lst, boards.dat, uploads.dat, zlog.dat, events.dat, laston.dat,
// voting.dat, shortmsg.dat, misc.DIR.
extern const std::array<InstallWriter, INSTALL_WRITER_COUNT> INSTALL_WRITERS;

// TALVENOR.DAT from the path table as it stands.
void writeMainConfig();
// string.dat with its defaults.
void writeStringFile();
