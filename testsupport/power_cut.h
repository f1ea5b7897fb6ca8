// The power-cut harness: a real run of a built program recorded below its
// scratch directory (testsupport/power_cut_log.h), the disk states a power
// cut may leave at each of its operation boundaries built from the record
// (testsupport/power_cut_states.h), and a tally of the states on which what
// must hold did not.
//
// TALVENOR_POWER_CUT_FULL=1 takes every state (the long form, by hand);
// without it a test takes a sample spread over the run (the CI form).
// TALVENOR_POWER_CUT_SEED moves the sample.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testsupport/kill_harness.h"
#include "testsupport/power_cut_states.h"

// The number of states a test takes: shortForm, or 0 (every one) when
// TALVENOR_POWER_CUT_FULL is set.
size_t powerCutSample(size_t shortForm);
uint32_t powerCutSeed();

// The indices of sample states of count (all when sample is 0 or not
// less than count): one in each of sample equal slices, at a seeded place
// within it, so a sample reaches every part of the run.
std::vector<size_t> sampledStates(size_t count, size_t sample, uint32_t seed);

// A real path, as the recorder compares paths.
std::string realPathOf(const std::string& path);

struct PowerCutRecording {
  DiskBefore before;
  RecordedRun run;
  std::vector<PowerCutState> states;
};

// Records run below root (its files as they are now are the disk before
// it, all on the disk) and builds the states.
PowerCutRecording recordPowerCuts(const std::string& root, const BinaryRun& run,
                                  const PowerCutModel& model = {});

// The states on which something did not hold, by variant and by what
// broke, and the first few in full.
class PowerCutTally {
 public:
  // broken: what did not hold on state (empty: all held); detail: a few
  // lines of what was found.
  void add(const PowerCutState& state, const std::vector<std::string>& broken,
           const std::string& detail);
  int states() const { return states_; }
  int failed() const { return failed_; }
  // "<title>: F of N states fail", then by variant and by invariant, then
  // the first failures (boundary, last operation, variant, detail).
  std::string report(const std::string& title, size_t examples = 4) const;
  // By invariant: how many states broke it, and the first few of them.
  std::string byInvariant(const std::string& title) const;

 private:
  int states_ = 0, failed_ = 0;
  std::map<std::string, int> byVariant_, byInvariant_;
  std::map<std::string, std::vector<std::string>> invariantExamples_;
  std::vector<std::string> examples_;
};

// A whole-file writer (BULLMAKE, PHRASER, ...) cut at every boundary: each
// of writer.files must be the old file whole or the new one whole.
PowerCutTally cutWholeFileWriter(const WholeFileKill& writer, const PowerCutModel& model,
                                 size_t sample);
