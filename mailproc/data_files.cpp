// The BBS's own files that DOVRECAL needs before it can work: STATUS.DAT
// for the DATA and MSGS paths, FIDONET.DAT for the system address and the
// default origin, and BOARDS.DAT, the message areas, kept open for the
// run. Each missing or unreadable file is fatal.
#include "mailproc/data_files.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "datafiles/boards.h"
#include "datafiles/network.h"
#include "datafiles/system_config.h"
#include "mailproc/console.h"
#include "mailproc/format/pstring_text.h"
#include "mailproc/format/search_path.h"
#include "mailproc/run_fault.h"
#include "platform/ascii.h"
#include "platform/drives.h"
#include "platform/io_check.h"

namespace {

// Where a data file was looked for, for the line on standard error beside
// the fatal error: the DOS path, the host path it became and the host's
// word, or, when its drive is not mapped, how to map it.
std::string whereTried(const std::string& dosPath, const DosResult& cause) {
  std::string text = "tried " + dosPath;
  if (dosPath.size() >= 2 && dosPath[1] == ':' && !isDriveMapped(dosPath[0])) {
    char drive = asciiUpper(dosPath[0]);
    return text + "; drive " + drive + ": is not mapped: set TALVENOR_DRIVES, for example " +
           "TALVENOR_DRIVES=\"" + drive + "=/srv/dos/" + asciiLower(drive) + "\"";
  }
  std::string hostPath = cause.hostPath;
  if (hostPath.empty() && resolveDosPath(dosPath, PathUse::Existing, hostPath) != 0 &&
      hostPath.empty())
    return text;
  text += ", on the host " + hostPath;
  if (!cause.hostMessage.empty()) text += ": " + cause.hostMessage;
  return text;
}

[[noreturn]] void fatalNaming(const char* message, const std::string& dosPath,
                              const DosResult& cause) {
  writeErrorLine(std::string(message) + ": " + whereTried(dosPath, cause));
  fatalError("%s", message);
}

}  // namespace

void loadStatusFile(MailRun& run) {
  std::optional<std::string> path = findOnPath("STATUS.DAT");
  if (!path) {
    std::error_code unnamed;
    writeErrorLine("STATUS.DAT not found in the working directory (" +
                   std::filesystem::current_path(unnamed).string() +
                   ") nor in a directory of PATH on a mapped drive; on a new board, copy "
                   "TALVENOR.DAT to STATUS.DAT");
    fatalError("STATUS.DAT not found");
  }
  SystemConfigRecord status;
  DosResult cause;
  switch (readStatusFile(*path, status, &cause)) {
    case LoadResult::Loaded:
      break;
    case LoadResult::NotFound:
      fatalNaming("STATUS.DAT not found", *path, cause);
    case LoadResult::ReadFailed:
      fatalNaming("Could not read STATUS.DAT", *path, cause);
  }
  run.dataPath = fromPString(status.bytes.data(), SC_DATA_PATH);
  run.msgsPath = fromPString(status.bytes.data(), SC_MSGS_PATH);
}

void loadNetworkFile(MailRun& run) {
  std::string path = run.dataPath + "FIDONET.DAT";
  DosResult cause;
  switch (readNetworkRecord(path, run.networkRecord, &cause)) {
    case LoadResult::Loaded:
      break;
    case LoadResult::NotFound:
      fatalNaming("FIDONET.DAT not found", path, cause);
    case LoadResult::ReadFailed:
      fatalNaming("Could not read FIDONET.DAT", path, cause);
  }
  run.systemAddress = networkAddress(run.networkRecord);
}

void openAreaFile(MailRun& run) {
  std::string path = run.dataPath + "BOARDS.DAT";
  if (DosResult opened = openBoardFile(run.areaFile, path); !opened.ok())
    fatalNaming("BOARDS.DAT not found", path, opened);
}
