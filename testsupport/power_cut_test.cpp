// The recorder and the states a power cut may leave, on a small program
// whose file operations are known (testsupport/power_cut_shim/
// power_cut_probe.cpp).
#include "testsupport/power_cut.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

BinaryRun probe(const ScratchDir& dir) {
  BinaryRun run;
  run.program = "power_cut_probe";
  run.directory = dir.path();
  return run;
}

bool anyState(const std::vector<PowerCutState>& states,
              const std::function<bool(const DiskImage&)>& holds) {
  return std::any_of(states.begin(), states.end(),
                     [&](const PowerCutState& state) { return holds(state.disk); });
}

TEST(PowerCutRecorderTest, RecordsEveryChangeOfTheFilesInOrderWithItsBytes) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  ScratchDir dir;
  PowerCutRecording recording = recordPowerCuts(dir.path(), probe(dir));
  ASSERT_EQ(0, recording.run.result.exitCode) << recording.run.result.err;
  std::string kinds;
  for (const FileOp& op : recording.run.ops) kinds += std::string(op.peer ? "p" : "") + op.kind;
  // mkdir, sync of the top; A.DAT made, written three ways, synced,
  // closed; two unnamed files written, linked, closed; D synced; the
  // rename, the cut, the deletion; the shell's move, marked as a peer's.
  EXPECT_EQ("MDCWWWSXNWLXNWLXDRTXUpR", kinds);
  const std::vector<FileOp>& ops = recording.run.ops;
  ASSERT_EQ(22u, ops.size());
  EXPECT_EQ("D", ops[0].path);
  EXPECT_EQ(".", ops[1].path);
  EXPECT_EQ("D/A.DAT", ops[2].path);
  EXPECT_EQ(bytesOf("hello"), ops[3].data);
  EXPECT_EQ(0, ops[4].offset);
  EXPECT_EQ(bytesOf("HE"), ops[4].data);
  EXPECT_EQ(5, ops[5].offset);
  EXPECT_EQ(bytesOf(" world!"), ops[5].data);
  EXPECT_EQ(ops[2].inode, ops[6].inode);
  // Each unnamed file is written under its inode and named by a link.
  EXPECT_EQ(ops[8].inode, ops[10].inode);
  EXPECT_EQ("D/B.DAT", ops[10].path);
  EXPECT_EQ("D/C.DAT", ops[14].path);
  EXPECT_EQ(bytesOf("through proc"), ops[13].data);
  EXPECT_EQ("D", ops[16].path);
  EXPECT_EQ("D/A.DAT", ops[17].path);
  EXPECT_EQ("D/E.DAT", ops[17].to);
  EXPECT_EQ(2, ops[18].size);
  EXPECT_EQ("D/C.DAT", ops[20].path);
  EXPECT_EQ("D/B.DAT", ops[21].path);
  EXPECT_EQ("D/F.DAT", ops[21].to);
}

TEST(PowerCutStatesTest, LoseWhatWasNotSyncedAndKeepWhatWas) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  ScratchDir dir;
  PowerCutRecording recording = recordPowerCuts(dir.path(), probe(dir));
  const std::vector<PowerCutState>& states = recording.states;
  auto at = [&](const DiskImage& disk, const std::string& path) {
    auto found = disk.files.find(path);
    return found == disk.files.end() ? std::optional<Bytes>() : found->second;
  };
  Bytes whole = bytesOf("HEllo world!");
  // Synced before its rename: A.DAT or E.DAT holds its bytes whole in
  // every state past the fsync; the unsynced rename may be lost.
  size_t synced = 7;
  for (const PowerCutState& state : states) {
    if (state.boundary < synced) continue;
    std::optional<Bytes> a = at(state.disk, "D/A.DAT"), e = at(state.disk, "D/E.DAT");
    EXPECT_TRUE(a == whole || e == whole) << state.boundary << " " << state.variant;
  }
  EXPECT_TRUE(anyState(states, [&](const DiskImage& d) { return at(d, "D/A.DAT") == whole; }));
  // C.DAT, linked but never synced: empty or zero-filled by delayed
  // allocation, and its name lost with the unsynced directory.
  EXPECT_TRUE(
      anyState(states, [&](const DiskImage& d) { return at(d, "D/C.DAT") == Bytes(12, 0); }));
  EXPECT_TRUE(anyState(states, [&](const DiskImage& d) { return at(d, "D/C.DAT") == Bytes(); }));
  // What the peer moved counts as synced: F.DAT holds the cut bytes in
  // every state after the move, B.DAT is gone.
  for (const PowerCutState& state : states) {
    if (state.boundary < recording.run.ops.size()) continue;
    EXPECT_EQ(bytesOf("by"), at(state.disk, "D/F.DAT")) << state.variant;
    EXPECT_FALSE(at(state.disk, "D/B.DAT")) << state.variant;
  }
  // No two states alike.
  for (size_t i = 0; i < states.size(); ++i)
    for (size_t j = i + 1; j < states.size(); ++j) EXPECT_FALSE(states[i].disk == states[j].disk);
}

// The harness's switch that makes every sync a no-op: the synced bytes
// are then lost too, so a run that relies on its syncs is found out.
TEST(PowerCutStatesTest, WithSyncsIgnoredEvenSyncedBytesAreLost) {
  if (!powerCutRecorderAvailable()) GTEST_SKIP() << powerCutRecorderMissing();
  ScratchDir dir;
  PowerCutModel model;
  model.fsyncIgnored = true;
  PowerCutRecording recording = recordPowerCuts(dir.path(), probe(dir), model);
  bool lost = false;
  for (const PowerCutState& state : recording.states) {
    if (state.boundary < recording.run.ops.size()) continue;
    auto a = state.disk.files.find("D/A.DAT"), e = state.disk.files.find("D/E.DAT");
    Bytes whole = bytesOf("HEllo world!");
    lost |= !(a != state.disk.files.end() && a->second == whole) &&
            !(e != state.disk.files.end() && e->second == whole);
  }
  EXPECT_TRUE(lost);
}

}  // namespace
