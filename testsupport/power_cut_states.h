// The disk states a power cut may leave, built from the log of a run
// (testsupport/power_cut_log.h) under what POSIX promises and no more:
//
// - the bytes written to a file since its last fsync (or fdatasync) may be
//   lost: the file shows what it held at that fsync;
// - a directory entry made or removed (create, link, rename, unlink, mkdir)
//   since the directory's last fsync may be lost: the directory shows the
//   entries it had then; a file whose entry is lost is gone with it;
// - ext4's delayed allocation: a file whose unsynced bytes are lost while
//   its entry and size stay shows empty (when it was made or cut to 0 since
//   its last fsync) or zero-filled (its new bytes read as zeros).
//
// At every operation boundary of the run (before the first, after each),
// these states are built: nothing lost (what a kill leaves); all unsynced
// lost; data lost, entries kept; entries lost, data kept; the two delayed
// allocations; one file's unsynced data lost alone (each file in turn);
// one file's unsynced writes reaching the disk only up to an earlier one;
// one directory's unsynced entries lost alone (each in turn). Identical
// states are kept once, under the first boundary that made them, with the
// last boundary that made them too (a state the finished run may leave is
// one whose last boundary is the run's end).
//
// What a peer of the program (a command it ran: the mailer's packer that
// takes the exported files away) does counts as synced when it happens:
// it has read the file and sent it on, so what it moved is out of the
// program's hands; a power cut cannot take it back.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datafiles/bytes.h"
#include "testsupport/power_cut_log.h"

// Every directory and file below a root, by path below it.
struct DiskImage {
  std::map<std::string, Bytes> files;
  std::set<std::string> directories;

  bool operator==(const DiskImage&) const = default;
};

// The files as they are now (symbolic links and other kinds are skipped).
DiskImage readDiskImage(const std::string& root);
// Empties root and writes image there.
void writeDiskImage(const DiskImage& image, const std::string& root);

struct PowerCutState {
  size_t boundary = 0;      // how many operations of the log had happened
  size_t lastBoundary = 0;  // the last boundary that left the same disk
  std::string lastOp;       // the last of them ("" at the start)
  std::string variant;      // which of the states above
  DiskImage disk;
};

struct PowerCutModel {
  // The harness's own check: every fsync and every directory sync as if
  // never made, so a run that relies on them must be found wanting.
  bool fsyncIgnored = false;
};

// The disk before the run, taken from root with the inode of each file,
// so that the log's records find their files.
struct DiskBefore {
  DiskImage image;
  std::map<std::string, uint64_t> inodes;  // file path -> inode
};
DiskBefore readDiskBefore(const std::string& root);

// The boundary after a run's last operation that changes the disk (the
// closes behind it change nothing): a state whose lastBoundary is this one
// is one the run may leave once it has ended.
size_t finalBoundary(const std::vector<FileOp>& ops);

std::vector<PowerCutState> powerCutStates(const DiskBefore& before, const std::vector<FileOp>& ops,
                                          const PowerCutModel& model = {});

// The run's operations, numbered as the boundaries after them, with the
// names of their files: one a line.
std::string describeRun(const DiskBefore& before, const std::vector<FileOp>& ops);
