/*
 * Fills, edits and creates the directories of the path table. setDefaultPaths derives entries 1
 * and up from the start path, promptForPaths lets the user change them in place, and
 * createInstallDirectories makes them and brings each to a form ending in one backslash, as code
 * that appends file names needs. Directory creation goes through makeDirectory, which explains a
 * failure on screen and on standard error and asks whether to go on.
 */
#include "setup/install_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/dos_open.h"
#include "platform/drives.h"
#include "platform/io_check.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "setup/console_units.h"
#include "setup/field_editor.h"

namespace {

constexpr size_t PATH_CAPACITY = 255;
constexpr int PATH_FIELD_WIDTH = 60;

// The suffix begins and ends with a backslash, to fit behind a start path without one. The label
// can differ from the directory's name: DATA is announced as GFILES and ANSI as AFILES.
struct PathEntry {
  const char* defaultSuffix;
  const char* prompt;
  const char* label;  // in the creation message
  // The list refers to an array that it does not own. The braces in PATH_ENTRIES make that array
  // live as long as the table.
  std::initializer_list<const char*> description;
};

// Entries 1 to 8 of the table, in table order.
const PathEntry PATH_ENTRIES[PATH_TABLE_SIZE - 1] = {
    {"\\DATA\\",
     "DATA pathname: ",
     "GFILES",
     {"DATA pathname.  This is the directory where the Talvenor data",
      "files and miscellaneous Talvenor text files will be located."}},
    {"\\MSGS\\",
     "MSGS pathname: ",
     "MSGS",
     {"MSGS pathname.  This directory should contain all the message",
      "files (*.BRD, *.MIX) used by Talvenor for both private", "and public messages."}},
    {"\\MENUS\\",
     "MENUS pathname: ",
     "MENUS",
     {"MENUS pathname.  This is the directory where the Talvenor menu", "files will be located."}},
    {"\\TFILES\\",
     "TFILES pathname: ",
     "TFILES",
     {"TFILES pathname.  This is the directory where the Talvenor",
      "\"text file section\" text files will be located in."}},
    {"\\ANSI\\",
     "ANSI pathname: ",
     "AFILES",
     {"ANSI pathname.  This is the directory where the Talvenor",
      "menu help files, ANSI displays, etc. will be located."}},
    {"\\TRAP\\",
     "TRAP pathname: ",
     "TRAP",
     {"TRAP pathname.  This is the directory where Talvenor will",
      "output all User Audit traps, chat conversations (CHAT.MSG),",
      "and SysOp logs (SYSOP*.LOG)."}},
    {"\\TEMP\\",
     "TEMP pathname: ",
     "TEMP",
     {"TEMP pathname.  Talvenor uses this directory to convert between",
      "archive formats, receive batch uploads, and allow users to",
      "decompress archives to download single files, etc."}},
    {"\\SWAP\\",
     "SWAP pathname: ",
     "SWAP",
     {"SWAP pathname.  This is the directory where Talvenor's swap",
      "shell function will store its memory image file (if it cannot", "swap to EMS memory)."}},
};

// k is an index into the path table, from 1 to PATH_TABLE_SIZE - 1. The start path has no entry,
// and k = 0 would read in front of the array.
const PathEntry& entryOf(int k) {
  return PATH_ENTRIES[k - 1];
}

void storePath(PathTable& paths, int k, std::string path) {
  if (path.size() > PATH_CAPACITY) path.resize(PATH_CAPACITY);
  paths[k] = std::move(path);
}

// Both separators name a directory on the host, so both are trailing
// separators.
void removeTrailingBackslashes(std::string& path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
}

// Exits only when the user declines to continue; a failure the user accepts counts as success
// here.
void makeOrExit(std::string_view path) {
  if (!makeDirectory(path)) exitProgram(1);
}

}  // namespace

// With the start path C:\BBS, entry 1 becomes C:\BBS\DATA\.
void setDefaultPaths(PathTable& paths) {
  for (int k = 1; k < PATH_TABLE_SIZE; ++k)
    storePath(paths, k, paths[START_PATH] + entryOf(k).defaultSuffix);
}

void promptForPaths(PathTable& paths) {
  clearWindow();
  writeLine();
  writeLine("You will now be prompted several times for names of directories");
  writeLine("that will be used by Talvenor.  Each directory will be created");
  writeLine("and the appropriate files will be moved there-in, if this is a new");
  writeLine("system.");
  writeLine();
  for (int k = 1; k < PATH_TABLE_SIZE; ++k) {
    setForegroundColour(15);
    for (const char* line : entryOf(k).description) writeLine(line);
    writeLine();
    writePrompt(entryOf(k).prompt);
    editFieldHere(paths[k], PATH_FIELD_WIDTH);
    writeLine();
    writeLine();
  }
}

void createInstallDirectories(PathTable& paths) {
  for (int k = 1; k < PATH_TABLE_SIZE; ++k) {
    std::string& path = paths[k];
    removeTrailingBackslashes(path);
    writeBullet(std::string(entryOf(k).label) + " path (\"" + expandPath(path) + "\")");
    makeOrExit(path);
    storePath(paths, k, path + "\\");
  }

  writeBullet("Creating SYSOP and MISC file paths");
  // These are relative, while moveFilesIntoPlace builds FILES\SYSOP from the start path, so the
  // start directory must be current here. FILES comes first because the other two lie inside it.
  makeOrExit("FILES\\");
  makeOrExit("FILES\\SYSOP");
  makeOrExit("FILES\\MISC");

  writeBullet("Creating TEMP 1, 2, and 3 file paths");
  for (const char* sub : {"1\\", "2\\", "3\\"}) makeOrExit(paths[TEMP_PATH] + sub);
}

namespace {

// Why a directory could not be made, in a sysop's words, for the line on
// standard error beside the screen's "Error creating directory".
std::string creationFailureReason(const std::string& dosPath, const DosResult& failed) {
  // For D:\X on an unmapped drive the advice reads TALVENOR_DRIVES="D=/srv/dos/D". The length test
  // guards the look at the second character.
  if (dosPath.size() >= 2 && dosPath[1] == ':' && !isDriveMapped(dosPath[0])) {
    return std::string("drive ") + dosPath.substr(0, 2) +
           " is not mapped; map it in TALVENOR_DRIVES (for example TALVENOR_DRIVES=\"" +
           dosPath.substr(0, 1) + "=/srv/dos/" + dosPath.substr(0, 1) + "\")";
  }
  std::string host = " (on the host " + failed.hostPath + ")";
  struct stat info;
  // The result carries the host's message as text, so it is compared with the text for EEXIST.
  // stat then tells a directory from a file; if it fails, the later lines give the reason.
  if (failed.hostMessage == std::strerror(EEXIST) && stat(failed.hostPath.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode) ? "a directory of that name exists already" + host
                                 : "a file of that name is in the way" + host;
  if (failed.error == DOS_PATH_NOT_FOUND) return "a directory above it does not exist" + host;
  return failed.hostMessage + host;
}

}  // namespace

// True means go on: the directory was made, or the user chose to continue without it. A directory
// that exists already is also a failure and leads to the question.
bool makeDirectory(std::string_view path) {
  std::string directory(path);
  removeTrailingBackslashes(directory);
  std::string expanded = expandPath(directory);
  DosResult made = dosMakeDirectory(expanded);
  if (made.ok()) return true;

  std::string detail = programName() + ": Error creating directory \"" + expanded +
                       "\": " + creationFailureReason(expanded, made) + "\n";
  // Brings out pending screen output first, so that the two streams keep their order when both go
  // to one terminal.
  flushScreen();
  std::fputs(detail.c_str(), stderr);
  std::fflush(stderr);
  writeLine();
  writeBullet("Error creating directory \"" + expanded + "\"");
  bool goOn = askYesNo("Continue anyway? [No] ");
  writeLine();
  return goOn;
}
