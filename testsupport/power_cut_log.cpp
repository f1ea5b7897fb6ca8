/*
 * Turns the recorder's log back into FileOp values, and runs a program so that such a log gets
 * written. recordRun ties it together: it resolves the root, has recordInto add the recorder's
 * settings to its copy of the run, runs the binary, then parses the log with readFileOpLog. The
 * parser throws on a record it cannot read whole, so a caller gets the complete list of operations
 * or an exception.
 */
#include "testsupport/power_cut_log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "testsupport/scratch.h"

#ifndef TALVENOR_POWER_CUT_SHIM
#define TALVENOR_POWER_CUT_SHIM ""
#endif

// A missing log file gives an empty list rather than an error, since the recorder creates the log
// at its first record.
std::vector<FileOp> readFileOpLog(const std::string& logPath) {
  std::vector<FileOp> ops;
  if (!fileExists(logPath)) return ops;
  Bytes log = readFileBytes(logPath);
  size_t at = 0;
  while (at < log.size()) {
    // A header runs to the next newline, and at is moved past it here, so a W record's bytes start
    // exactly at at.
    size_t end = log.find('\n', at);
    if (end == Bytes::npos) throw std::runtime_error("torn record at the end of " + logPath);
    std::istringstream line(textOf(log.substr(at, end - at)));
    at = end + 1;
    std::string who;
    FileOp op;
    line >> who >> op.kind;
    op.peer = who == "P";
    switch (op.kind) {
      case 'C':
        line >> op.inode >> op.path;
        break;
      case 'N':
      case 'S':
      case 'X':
        line >> op.inode;
        break;
      case 'W':
        line >> op.inode >> op.offset >> op.size;
        break;
      case 'T':
        line >> op.inode >> op.size;
        break;
      case 'R':
        line >> op.inode >> op.path >> op.to;
        break;
      case 'L':
        line >> op.inode >> op.path;
        break;
      case 'D':
      case 'U':
      case 'M':
      case 'K':
        line >> op.path;
        break;
      case 'Y':
        break;
      default:
        throw std::runtime_error("unknown record in " + logPath);
    }
    if (!line && op.kind != 'Y') throw std::runtime_error("damaged record in " + logPath);
    // The bytes are taken by count, because they may hold newlines, and none follows them. After
    // the header "M W 12 0 5" the next 5 bytes are data, and the record after that starts directly
    // behind them.
    if (op.kind == 'W') {
      if (at + static_cast<size_t>(op.size) > log.size())
        throw std::runtime_error("torn write record in " + logPath);
      op.data = log.substr(at, static_cast<size_t>(op.size));
      at += static_cast<size_t>(op.size);
    }
    ops.push_back(std::move(op));
  }
  return ops;
}

// A kind that matches no case, such as the 0 of a default FileOp, comes out as "?".
std::string describeFileOp(const FileOp& op) {
  std::string text = op.peer ? "peer " : "";
  std::string inode = " #" + std::to_string(op.inode);
  switch (op.kind) {
    case 'C':
      return text + "create " + op.path + inode;
    case 'N':
      return text + "create unnamed" + inode;
    case 'W':
      return text + "write" + inode + " " + std::to_string(op.size) + " bytes at " +
             std::to_string(op.offset);
    case 'T':
      return text + "cut" + inode + " to " + std::to_string(op.size);
    case 'S':
      return text + "fsync" + inode;
    case 'D':
      return text + "fsync directory " + op.path;
    case 'R':
      return text + "rename " + op.path + " -> " + op.to + inode;
    case 'L':
      return text + "link " + op.path + inode;
    case 'U':
      return text + "unlink " + op.path;
    case 'M':
      return text + "mkdir " + op.path;
    case 'K':
      return text + "rmdir " + op.path;
    case 'X':
      return text + "close" + inode;
    case 'Y':
      return text + "sync";
  }
  return text + "?";
}

bool powerCutRecorderAvailable() {
  return powerCutRecorderMissing().empty();
}

// An empty answer means the recorder can be used; powerCutRecorderAvailable rests on that.
std::string powerCutRecorderMissing() {
  std::string shim = TALVENOR_POWER_CUT_SHIM;
  if (shim.empty()) return "the recorder was not built";
  if (access(shim.c_str(), R_OK) != 0) return "the recorder " + shim + " is missing";
  return "";
}

void recordInto(BinaryRun& run, const std::string& root, const std::string& logPath) {
  // Options already in the caller's environment are kept and the new one is joined with a colon:
  // "detect_leaks=0" becomes "detect_leaks=0:verify_asan_link_order=0".
  std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  // A sanitized program wants its runtime first among its libraries; the
  // recorder, preloaded, comes before it (and is not sanitized itself).
  sanitizer += std::string(sanitizer.empty() ? "" : ":") + "verify_asan_link_order=0";
  run.env.push_back({"LD_PRELOAD", TALVENOR_POWER_CUT_SHIM});
  run.env.push_back({"ASAN_OPTIONS", sanitizer});
  run.env.push_back({"TALVENOR_POWER_CUT_ROOT", root});
  run.env.push_back({"TALVENOR_POWER_CUT_LOG", logPath});
}

// run is taken by value, so the recorder's variables do not reach the caller's BinaryRun.
RecordedRun recordRun(BinaryRun run, const std::string& root) {
  ScratchDir logs;
  std::string logPath = logs.file("ops.log");
  // The recorder compares paths as text, so links in root must be resolved first. realpath
  // allocates the result, which is freed once copied.
  char* real = realpath(root.c_str(), nullptr);
  if (!real) throw std::runtime_error("no such directory: " + root);
  std::string resolved = real;
  std::free(real);
  recordInto(run, resolved, logPath);
  RecordedRun recorded;
  recorded.result = runBinary(run);
  recorded.ops = readFileOpLog(logPath);
  return recorded;
}
