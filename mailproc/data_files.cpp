// The BBS's own files that DOVRECAL needs before it can work: STATUS.DAT
// for the DATA and MSGS paths, FIDONET.DAT for the system address and the
// default origin, and BOARDS.DAT, the message areas, kept open for the
// run. Each missing or unreadable file is fatal.
#include <optional>
#include <string>

#include "datafiles/boards.h"
#include "datafiles/network.h"
#include "datafiles/system_config.h"
#include "mailproc/console.h"
#include "mailproc/pstring_text.h"
#include "mailproc/search_path.h"
#include "mailproc/startup.h"
#include "platform/io_check.h"

void loadStatusFile(MailRun& run) {
  std::optional<std::string> path = findOnPath("STATUS.DAT");
  if (!path) fatalError("STATUS.DAT not found");
  SystemConfigRecord status;
  switch (readStatusFile(*path, status)) {
    case LoadResult::Loaded:
      break;
    case LoadResult::NotFound:
      fatalError("STATUS.DAT not found");
    case LoadResult::ReadFailed:
      fatalError("Could not read STATUS.DAT");
  }
  run.dataPath = fromPString(status.bytes.data(), SC_DATA_PATH);
  run.msgsPath = fromPString(status.bytes.data(), SC_MSGS_PATH);
}

void loadNetworkFile(MailRun& run) {
  switch (readNetworkRecord(run.dataPath + "FIDONET.DAT", run.networkRecord)) {
    case LoadResult::Loaded:
      break;
    case LoadResult::NotFound:
      fatalError("FIDONET.DAT not found");
    case LoadResult::ReadFailed:
      fatalError("Could not read FIDONET.DAT");
  }
  run.systemAddress = networkAddress(run.networkRecord);
}

void openAreaFile(MailRun& run) {
  if (!openBoardFile(run.areaFile, run.dataPath + "BOARDS.DAT").ok())
    fatalError("BOARDS.DAT not found");
}
