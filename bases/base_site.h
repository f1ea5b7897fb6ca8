// Where talvenor-base finds a board's message bases: as DOVRECAL does,
// STATUS.DAT in the current directory or on PATH names the DATA directory
// (BOARDS.DAT, DOVRECAL.LCK, DOVRECAL.JNL) and the MSGS directory (the
// bases <fileName>.BRD and .MIX), DOS paths reaching the host through
// TALVENOR_DRIVES. An area is named by its file name, case-blind.
//
// The reading commands open the bases read-only and never create a file:
// a base that is not there yet is shown as empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/boards.h"
#include "platform/dos_open.h"

// Exit codes of talvenor-base: a damaged base (check), any other failure
// (a wrong command line, a file that is missing or cannot be read), and a
// post that found DOVRECAL's lock held for the whole wait.
constexpr int EXIT_DAMAGED = 1;
constexpr int EXIT_FAILED = 2;
constexpr int EXIT_BASE_LOCKED = 4;

// Thrown with the message for standard error and the exit code.
struct BaseToolFailure {
  std::string message;
  int exitCode = EXIT_FAILED;
};
[[noreturn]] void failTool(const std::string& message, int exitCode = EXIT_FAILED);

struct BoardSite {
  std::string statusPath;  // DOS path of STATUS.DAT
  std::string dataPath;    // as stored, with the backslash
  std::string msgsPath;
};

struct BaseArea {
  BoardRecord record;
  int32_t recordIndex = 0;
  std::string name;     // the file name without colour codes, upper case
  std::string holding;  // the holding directory, a prefix
  int16_t type = AREA_NONE;
};

BoardSite locateSite();
std::string boardsPath(const BoardSite& site);
// Every whole record of BOARDS.DAT whose file name is not empty.
std::vector<BaseArea> readAreas(const BoardSite& site);
// The area of that name; fails naming the areas there are.
const BaseArea& findArea(const std::vector<BaseArea>& areas, std::string_view name);
// The areas named, or every area when names is empty.
std::vector<BaseArea> selectAreas(const std::vector<BaseArea>& areas,
                                  const std::vector<std::string>& names);

// DOS paths of an area's two base files.
std::string brdPath(const BoardSite& site, const BaseArea& area);
std::string mixPath(const BoardSite& site, const BaseArea& area);

// A base opened for reading. A file that does not exist is not an error:
// it reads as empty (found false).
struct ReadOnlyBase {
  DosFile brd, mix;
  bool brdFound = false, mixFound = false;
  int64_t brdSize = 0, mixSize = 0;
  std::string brdName, mixName;  // "GENERAL.BRD", for reports
  ReadOnlyBase() = default;
  ReadOnlyBase(const ReadOnlyBase&) = delete;
  ReadOnlyBase& operator=(const ReadOnlyBase&) = delete;
  ~ReadOnlyBase();
};
// Fails (naming the file and the host's reason) when a file is there but
// cannot be opened or measured.
void openReadOnlyBase(const BoardSite& site, const BaseArea& area, ReadOnlyBase& base);

// The whole file from its start, read in large blocks.
Bytes readWholeFile(DosFile& file, int64_t size, const std::string& name);
