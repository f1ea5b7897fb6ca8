// The directory paths of an installation: the start directory and the
// eight directories the BBS spreads its files over. Entry 0 is the start
// directory as DOS reports it ("C:\BBS", "C:\"); entries 1 to 8 default to
// it followed by "\DATA\" and so on (plain concatenation, so a root start
// directory gives "C:\\DATA\", which DOS takes as it is). A typed path is
// stored as typed; creating the directories leaves each entry with exactly
// one trailing backslash, since every user of the table appends file names
// to it without a separator.
#pragma once

#include <array>
#include <string>
#include <string_view>

constexpr int START_PATH = 0;
constexpr int DATA_PATH = 1;
constexpr int MSGS_PATH = 2;
constexpr int MENUS_PATH = 3;
constexpr int TFILES_PATH = 4;
constexpr int ANSI_PATH = 5;
constexpr int TRAP_PATH = 6;
constexpr int TEMP_PATH = 7;
constexpr int SWAP_PATH = 8;
constexpr int PATH_TABLE_SIZE = 9;

// Each entry holds at most 255 characters.
using PathTable = std::array<std::string, PATH_TABLE_SIZE>;

// Entries 1 to 8 := entry 0 followed by "\DATA\", "\MSGS\", ...
void setDefaultPaths(PathTable& paths);

// Clears the window and asks for each of the eight paths in a field of
// width 60 that shows its current value.
void promptForPaths(PathTable& paths);

// Creates the eight directories, FILES\SYSOP and FILES\MISC in the start
// directory, and TEMP\1 to TEMP\3, writing a bullet line for each group.
// Ends the program with exit code 1 when the operator refuses to go on
// after a failed creation.
void createInstallDirectories(PathTable& paths);

// Makes one directory (trailing backslashes dropped, the path expanded).
// True when it was made or when the operator, asked after a failure,
// chose to continue.
bool makeDirectory(std::string_view path);
