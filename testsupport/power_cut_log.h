// The log of what a run did to the files below one directory, as the
// preloaded recorder (testsupport/power_cut_shim/) wrote it, one record
// per change that reaches the file system, in the order they happened.
//
// A record is a line "<who> <kind> <fields>", who M for the program run
// and P for a peer (a command it ran, such as the mailer's packer);
// paths are below the watched directory ("." for the directory itself):
//   C ino path          a new file made under path (open with O_CREAT)
//   N ino               a new file without a name (O_TMPFILE)
//   W ino offset size   size bytes written at offset; the bytes follow
//   T ino size          the file cut (or grown) to size; O_TRUNC is T 0
//   S ino               the file synced (fsync, fdatasync)
//   D path              the directory synced
//   R ino from to       renamed (from "-" when it came from outside)
//   L ino path          another name linked to the file (also how an
//                       unnamed file gets its name)
//   U path              a name removed (unlink, or renamed away outside)
//   M path / K path     a directory made / removed
//   X ino               the file closed
//   Y                   everything synced (sync, syncfs)
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/run_binary.h"

struct FileOp {
  char kind = 0;
  bool peer = false;
  uint64_t inode = 0;
  int64_t offset = 0, size = 0;
  std::string path, to;  // path; for R: path is the old name, to the new
  Bytes data;            // W
};

std::vector<FileOp> readFileOpLog(const std::string& logPath);
std::string describeFileOp(const FileOp& op);  // one line, for reports

// Whether the recorder is built and can be preloaded here.
bool powerCutRecorderAvailable();
// Why not, when it cannot.
std::string powerCutRecorderMissing();

// The environment that makes a run record below root (a real path) into
// logPath, added to run.env.
void recordInto(BinaryRun& run, const std::string& root, const std::string& logPath);

// Runs run with the recorder and gives back its exit code and its log.
struct RecordedRun {
  BinaryResult result;
  std::vector<FileOp> ops;
};
RecordedRun recordRun(BinaryRun run, const std::string& root);
