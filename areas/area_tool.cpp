/*
 * Carries out one command on the node's data files. runAreaTool takes an optional --data, checks
 * the command name, locates both files and passes their host paths to a command function. A
 * command that changes something reads the whole file, edits one record in memory and hands all
 * the bytes to replaceData, so the records and tail bytes it does not touch go back as they were.
 * For an area the order is settings first, then the holding directory, then the file. Any step may
 * call fail, which ends in runAreaTool as a message and exit code 1.
 */
#include "areas/area_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "areas/area_fields.h"
#include "areas/atomic_file.h"
#include "areas/holding_maker.h"
#include "datafiles/bytes.h"
#include "datafiles/system_config.h"
#include "mailproc/format/search_path.h"
#include "platform/ascii.h"
#include "platform/directory_lookups.h"
#include "platform/drives.h"
#include "platform/host_file.h"
#include "platform/program.h"

// The extern declaration in the header gives this constant external linkage; a const array would
// otherwise be private to this source file. The commands and fields named here have to agree with
// runAreaTool and applyAreaSetting.
const char AREA_TOOL_HELP[] =
    "Usage: talvenor-areas [--data DIR] COMMAND ...\n"
    "Sets the node's FidoNet address (FIDONET.DAT) and the message areas (BOARDS.DAT) of a\n"
    "Talvenor BBS.\n"
    "\n"
    "  address                      show the address, origin and colours of new areas\n"
    "  address ZONE:NET/NODE[.POINT]  set the node's address\n"
    "  origin TEXT                  set the origin text of areas that have none\n"
    "  list                         list the areas\n"
    "  show AREA                    every field of one area (AREA is its file name)\n"
    "  add AREA holding=PATH [FIELD=VALUE ...]   add an area\n"
    "  set AREA FIELD=VALUE ...     change an area\n"
    "  crashmail                    AREA lines of the EchoMail areas for crashmail.prefs\n"
    "\n"
    "Fields: title=TEXT file=NAME type=echomail|xmail|none|N holding=DOSPATH origin=TEXT\n"
    "        address=ZONE:NET/NODE|system text-flags=N area-flags=N colours=N,Q,K,O\n"
    "\n"
    "  --data DIR   the host directory of FIDONET.DAT and BOARDS.DAT; without it STATUS.DAT\n"
    "               in the current directory or on PATH names the DATA directory\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "See man talvenor-areas.\n";

namespace {

// Thrown with the message for standard error; the tool then exits with 1.
struct ToolFailure {
  std::string message;
};

// Being noreturn, it lets callers go on without an else: after "if (!index) fail(...)" the index
// may be used.
[[noreturn]] void fail(const std::string& message) {
  throw ToolFailure{message};
}

struct DataFiles {
  std::string fidonet;  // host paths
  std::string boards;
};

// The entry of a host directory that matches name case-blind, as the
// programs find their files (directory_lookups.h).
std::string dataFileInDirectory(const std::string& directory, std::string_view name) {
  std::string found;
  if (!findCaseBlind(directory, std::string(name), found))
    fail(std::string(name) + " not found in " + directory);
  // found holds the name as the directory spells it, so the path opens on a case-sensitive host
  // even when the file is called fidonet.dat.
  return directory + "/" + found;
}

// A DOS path as it reaches the host when every component is spelled as
// given; empty when its drive is not mapped.
std::string hostSpelling(const std::string& dosPath) {
  // Only the drive and the separators are translated; nothing is looked up. C:\FIDO\X gives the
  // host root of C followed by /FIDO/X, whether or not that exists, which suits messages about
  // missing paths.
  if (dosPath.size() < 2 || dosPath[1] != ':' || !isDriveMapped(dosPath[0])) return {};
  std::string hostPath = driveHostRoot(dosPath[0]);
  for (char c : dosPath.substr(2)) hostPath += c == '\\' ? '/' : c;
  return hostPath;
}

std::string dataFileOnDosPath(const std::string& dataPath, std::string_view name) {
  // The name is simply appended, so the DATA path has to end in its backslash, as in D:\DATA\.
  std::string dosPath = dataPath + std::string(name);
  std::string hostPath;
  int error = resolveDosPath(dosPath, PathUse::Existing, hostPath);
  if (error != 0) {
    std::string message =
        std::string(name) + " not found: " + dosPath + " (the DATA path of STATUS.DAT)";
    // The host path shows where the search went. An empty spelling means the drive has no mapping,
    // so the message points to TALVENOR_DRIVES instead.
    std::string spelled = hostSpelling(dosPath);
    if (!spelled.empty())
      message += ", host path " + spelled;
    else
      message += "; its drive is not mapped, see TALVENOR_DRIVES";
    fail(message);
  }
  return hostPath;
}

// Both files must be found whatever the command, so even list stops when FIDONET.DAT is missing.
// Braced initialisation runs left to right, so FIDONET.DAT is the one reported when both are
// absent. With --data, STATUS.DAT is not consulted.
DataFiles locateDataFiles(const std::optional<std::string>& dataDirectory) {
  if (dataDirectory)
    return {dataFileInDirectory(*dataDirectory, "FIDONET.DAT"),
            dataFileInDirectory(*dataDirectory, "BOARDS.DAT")};
  std::optional<std::string> status = findOnPath("STATUS.DAT");
  if (!status)
    fail(
        "STATUS.DAT not found in the current directory or on PATH (copy TALVENOR.DAT to "
        "STATUS.DAT in the BBS home, or name the DATA directory with --data)");
  SystemConfigRecord config;
  if (readStatusFile(*status, config) != LoadResult::Loaded)
    fail("could not read STATUS.DAT (" + *status + ")");
  std::string dataPath = getPString(config.bytes.data(), SC_DATA_PATH);
  return {dataFileOnDosPath(dataPath, "FIDONET.DAT"), dataFileOnDosPath(dataPath, "BOARDS.DAT")};
}

Bytes readData(const std::string& hostPath) {
  Bytes bytes;
  if (!readHostFile(hostPath, bytes)) fail("cannot read " + hostPath + ": " + std::strerror(errno));
  return bytes;
}

// The caller passes the complete new contents, not just the changed record.
void replaceData(const std::string& hostPath, const Bytes& bytes) {
  std::string error;
  if (!replaceHostFile(hostPath, bytes, error))
    fail("cannot write " + hostPath + ": " + error + "; the file is unchanged");
}

// The whole file; only its first record is the network record, the rest
// is carried through.
NetworkRecord networkOf(const std::string& hostPath, const Bytes& bytes) {
  // The size is checked before the copy, which would otherwise read past the end of a short file.
  if (bytes.size() < NETWORK_RECORD_SIZE)
    fail(hostPath + " holds " + std::to_string(bytes.size()) +
         " bytes, fewer than its one record of 2048: it is damaged (SETUP writes a new one)");
  NetworkRecord network;
  std::copy_n(bytes.begin(), NETWORK_RECORD_SIZE, network.bytes.begin());
  return network;
}

NetworkAddress systemAddressOf(const DataFiles& files) {
  return networkAddress(networkOf(files.fidonet, readData(files.fidonet)));
}

// Whole records only; a damaged short tail is kept in the file but is no area.
std::vector<BoardRecord> boardsOf(const Bytes& bytes) {
  // The division rounds down: 612 bytes hold two records of 256, and the 100 bytes left over are
  // not listed. An empty file gives no areas.
  std::vector<BoardRecord> boards(bytes.size() / BOARD_RECORD_SIZE);
  for (size_t k = 0; k < boards.size(); ++k)
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(k * BOARD_RECORD_SIZE), BOARD_RECORD_SIZE,
                boards[k].bytes.begin());
  return boards;
}

void storeBoard(Bytes& bytes, size_t index, const BoardRecord& board) {
  size_t offset = index * BOARD_RECORD_SIZE;
  // An index just behind the last record appends, any smaller one overwrites in place. With one
  // record of 256 bytes, index 1 has offset 256, the file size, and so appends. A tail of a
  // damaged record would break that match, so add refuses such a file first.
  if (bytes.size() == offset) {
    bytes.append(board.bytes.data(), BOARD_RECORD_SIZE);
  } else {
    std::copy(board.bytes.begin(), board.bytes.end(),
              bytes.begin() + static_cast<ptrdiff_t>(offset));
  }
}

std::optional<size_t> areaIndexNamed(const std::vector<BoardRecord>& boards,
                                     std::string_view name) {
  // The first match wins, and its position is also the record's position in the file, as
  // storeBoard needs it.
  for (size_t k = 0; k < boards.size(); ++k) {
    if (sameNameIgnoringCase(boardFileName(boards[k]), name)) return k;
  }
  return std::nullopt;
}

void print(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

void applySettings(BoardRecord& board, const std::vector<std::string>& settings,
                   const std::vector<BoardRecord>& boards, std::optional<size_t> self) {
  // Settings apply from left to right, so a repeated field keeps its last value. A failure halfway
  // leaves only the caller's copy of the record changed, and that copy is never stored.
  for (const std::string& setting : settings) {
    std::string problem = applyAreaSetting(board, setting);
    if (!problem.empty()) fail("'" + setting + "': " + problem);
  }
  // Checked after all settings, because any of them may have been file=. boards still holds the
  // records as read, so an area that keeps its name finds itself, which self permits. For a new
  // area self is empty and every match is a clash.
  std::optional<size_t> other = areaIndexNamed(boards, boardFileName(board));
  if (other && other != self)
    fail("an area with the file name " + boardFileName(board) + " exists already (#" +
         std::to_string(*other) + ")");
}

// Before the record that names it is written, so that a directory that
// cannot be made leaves BOARDS.DAT as it was.
void makeHoldingOf(const BoardRecord& board) {
  // An area without a holding path needs no directory, so changing its title, for example, still
  // works.
  if (boardHoldingPath(board).empty()) return;
  HoldingDirectory made = makeHoldingDirectory(boardHoldingPath(board));
  if (!made.problem.empty()) fail(made.problem);
  // Only a directory made just now is announced; one that was there already is used silently.
  if (made.created)
    std::printf("holding directory %s created: %s\n", boardHoldingPath(board).c_str(),
                made.hostPath.c_str());
}

int addressCommand(const DataFiles& files, const std::vector<std::string>& args) {
  Bytes bytes = readData(files.fidonet);
  NetworkRecord network = networkOf(files.fidonet, bytes);
  // Without an argument the command only shows the record and nothing is written.
  if (args.empty()) {
    print(networkDetailLines(network));
    return 0;
  }
  NetworkAddress address;
  if (args.size() != 1 || !parseNetworkAddress(args[0], address))
    fail("address takes one address of the form zone:net/node or zone:net/node.point");
  setNetworkAddress(network, address);
  // Puts the edited record back at the front of the buffer; bytes behind the record stay in place
  // and are written out again.
  std::copy(network.bytes.begin(), network.bytes.end(), bytes.begin());
  replaceData(files.fidonet, bytes);
  std::printf("address: %s\n", formatNetworkAddress(address).c_str());
  return 0;
}

int originCommand(const DataFiles& files, const std::vector<std::string>& args) {
  // The text must arrive as one argument, so unquoted words are refused rather than joined.
  if (args.size() != 1) fail("origin takes one text (quote it)");
  if (args[0].size() > NET_ORIGIN_TEXT.capacity) fail("origin takes at most 50 characters");
  for (unsigned char c : args[0])
    if (c < 0x20 || c == 0x7F) fail("origin takes no control characters");
  Bytes bytes = readData(files.fidonet);
  // Called for its size check alone: the next line writes straight into the buffer, which must
  // hold a whole record.
  networkOf(files.fidonet, bytes);
  putPString(bytes.data(), NET_ORIGIN_TEXT, args[0]);
  replaceData(files.fidonet, bytes);
  std::printf("origin:  %s\n", args[0].c_str());
  return 0;
}

int areaCommand(const DataFiles& files, const std::string& command,
                const std::vector<std::string>& args) {
  Bytes bytes = readData(files.boards);
  std::vector<BoardRecord> boards = boardsOf(bytes);
  // list is settled first because it is the one command here that works without an area name.
  if (command == "list") {
    if (!args.empty()) fail("list takes no arguments");
    print(areaListLines(boards));
    return 0;
  }
  if (args.empty()) fail(command + " needs the area's file name");
  std::vector<std::string> settings(args.begin() + 1, args.end());
  std::optional<size_t> index = areaIndexNamed(boards, args[0]);
  if (command == "add") {
    if (index) fail("an area " + args[0] + " exists already (#" + std::to_string(*index) + ")");
    // "holding=" is 8 characters, so a size above 8 asks for a value behind it. Whether that value
    // is a usable path is left to applySettings.
    bool hasHolding = std::any_of(settings.begin(), settings.end(), [](const std::string& s) {
      return s.size() > 8 && sameNameIgnoringCase(std::string_view(s).substr(0, 8), "holding=");
    });
    if (!hasHolding) fail("add needs holding=DOSPATH, the area's FidoNet holding directory");
    // Behind a damaged short last record the new area would stand off its
    // record position, and dropping the damaged bytes is not ours to decide.
    if (size_t tail = bytes.size() % BOARD_RECORD_SIZE; tail != 0)
      fail(files.boards + " ends in " + std::to_string(tail) +
           " bytes of a damaged record, so a new area cannot follow it; after a backup, cut "
           "them off with: truncate -s " +
           std::to_string(bytes.size() - tail) + " " + files.boards);
    // Read before anything is made or written, so a damaged FIDONET.DAT stops the command with no
    // trace left.
    NetworkRecord network = networkOf(files.fidonet, readData(files.fidonet));
    // SETUP's record for its own area, the holding path set below.
    BoardRecord board = buildDefaultBoard("", network);
    // The area name supplies both file and title, and the user's settings come second so that
    // title=... can replace the default. This pass also checks the name itself and whether it is
    // taken. The title keeps the case as typed, the file name does not.
    applySettings(board, {"file=" + args[0], "title=" + args[0]}, boards, std::nullopt);
    applySettings(board, settings, boards, std::nullopt);
    makeHoldingOf(board);
    storeBoard(bytes, boards.size(), board);
    replaceData(files.boards, bytes);
    boards.push_back(board);
    print(areaDetailLines(board, networkAddress(network)));
    return 0;
  }
  if (!index) fail("no area " + args[0] + " in " + files.boards + " (see list)");
  // A copy to edit; boards keeps the old record for the duplicate check in applySettings.
  BoardRecord board = boards[*index];
  if (command == "show") {
    if (!settings.empty()) fail("show takes only the area's file name");
    print(areaDetailLines(board, systemAddressOf(files)));
    return 0;
  }
  if (settings.empty()) fail("set needs at least one FIELD=VALUE");
  // index goes along as self, so keeping the present file name is no clash while taking another
  // area's is.
  applySettings(board, settings, boards, index);
  makeHoldingOf(board);
  storeBoard(bytes, *index, board);
  replaceData(files.boards, bytes);
  print(areaDetailLines(board, systemAddressOf(files)));
  return 0;
}

// The host directory of a DOS holding path, for CrashMail's absolute paths.
std::string holdingHostDirectory(const std::string& holdingPath, bool& found) {
  std::string path = holdingPath;
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  std::string hostPath;
  found = resolveDosPath(path, PathUse::Existing, hostPath) == 0;
  if (found) return hostPath;
  return hostSpelling(path);  // not there yet
}

int crashmailSettingsCommand(const DataFiles& files, const std::vector<std::string>& args) {
  if (!args.empty()) fail("crashmail takes no arguments");
  NetworkAddress system = systemAddressOf(files);
  std::vector<BoardRecord> boards = boardsOf(readData(files.boards));
  int result = 0;
  // The configuration lines go to standard output and the complaints to standard error, so the
  // output can be redirected into a file on its own.
  std::printf("; EchoMail areas of %s; add an EXPORT line with the links of each\n",
              files.boards.c_str());
  for (const BoardRecord& board : boards) {
    if (boardAreaType(board) != AREA_ECHOMAIL) continue;
    bool found = false;
    std::string directory = holdingHostDirectory(boardHoldingPath(board), found);
    if (directory.empty()) {
      std::fprintf(
          stderr, "%s: %s: holding directory %s lies on no mapped drive (TALVENOR_DRIVES)\n",
          programName().c_str(), boardFileName(board).c_str(), boardHoldingPath(board).c_str());
      // One area without a host directory makes the exit code 1, but the loop goes on and prints
      // the others. A directory that is merely missing gets a warning; its line is still printed
      // and the code stays 0.
      result = 1;
      continue;
    }
    if (!found)
      std::fprintf(stderr, "%s: %s: holding directory %s (%s) does not exist yet; create it\n",
                   programName().c_str(), boardFileName(board).c_str(),
                   boardHoldingPath(board).c_str(), directory.c_str());
    std::printf("AREA \"%s\" %s MSG \"%s\"\n", boardFileName(board).c_str(),
                formatNetworkAddress(areaAddress(board, system)).c_str(), directory.c_str());
  }
  return result;
}

}  // namespace

int runAreaTool(const std::vector<std::string>& args) {
  try {
    std::optional<std::string> dataDirectory;
    size_t next = 0;
    // --data is recognised only in front of the command; behind it, it would be taken as an
    // argument of the command.
    if (next < args.size() && args[next] == "--data") {
      if (next + 1 >= args.size()) fail("--data needs a directory");
      dataDirectory = args[next + 1];
      next += 2;
    }
    if (next >= args.size()) fail("no command given (see --help)");
    std::string command = args[next];
    std::vector<std::string> rest(args.begin() + static_cast<ptrdiff_t>(next) + 1, args.end());
    // Checked before the files are located, so a mistyped command is reported as such even where
    // there is no STATUS.DAT. A new command must be added here as well as to the dispatch below,
    // because areaCommand treats any name other than list, add and show as set.
    if (command != "address" && command != "origin" && command != "list" && command != "show" &&
        command != "add" && command != "set" && command != "crashmail")
      fail("unknown command '" + command + "' (see --help)");
    DataFiles files = locateDataFiles(dataDirectory);
    if (command == "address") return addressCommand(files, rest);
    if (command == "origin") return originCommand(files, rest);
    if (command == "crashmail") return crashmailSettingsCommand(files, rest);
    return areaCommand(files, command, rest);
  } catch (const ToolFailure& failure) {
    // Standard output is buffered, so it is flushed first; lines already printed, such as a
    // created holding directory, then come before the error when both streams share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), failure.message.c_str());
    return 1;
  }
}
