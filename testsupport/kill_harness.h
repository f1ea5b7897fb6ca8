// Kills a built program at a chosen moment, as a reboot, the OOM killer or
// a cron timeout would: SIGKILL to its whole process group (the program
// and any command it runs), with nothing in the program told in advance.
// The moments are delays after the start, in microseconds, spread over the
// time an uninterrupted run takes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/run_binary.h"
#include "testsupport/scratch.h"

struct KillOutcome {
  bool killed = false;  // false: the run ended before the delay
  int exitCode = -1;    // when not killed
};

// Starts run (standard output and error discarded, run.stdinText as its
// keys), and kills it delayMicros after the start unless it ended first.
KillOutcome runAndKill(const BinaryRun& run, int64_t delayMicros);

// The same, killed at a point watched from outside: as soon as ready()
// holds (checked again and again while the program runs, so the program
// has gone on by a few microseconds at most), or when it ends first.
KillOutcome runAndKillWhen(const BinaryRun& run, const std::function<bool()>& ready);

// How long an uninterrupted run takes, in microseconds.
int64_t timeRun(const BinaryRun& run);

// trials delays in [0, span): one in each of trials equal slices of the
// span, at a seeded random place within its slice, so a sweep reaches
// every part of a run and every seed reaches different instants.
std::vector<int64_t> killDelays(int trials, int64_t spanMicros, uint32_t seed);

// The number of trials: TALVENOR_KILL_TRIALS when set (the long form, by
// hand), else shortForm (the CI form).
int killTrials(int shortForm);

// A program that writes whole files (from their start), killed at moments
// spread over its run: after each kill, every file a reader opens must be
// the old whole one (or still missing, if it was) or the new whole one.
struct WholeFileKill {
  // Fills a fresh scratch directory with the installation before the run.
  std::function<void(const ScratchDir&)> prepare;
  // The run in it.
  std::function<BinaryRun(const ScratchDir&)> run;
  // The files a reader opens afterwards, relative to the scratch directory.
  std::vector<std::string> files;
};

struct WholeFileKillReport {
  int trials = 0, killed = 0, broken = 0;
  std::string faults;  // the first few files found torn, and when
};

WholeFileKillReport killWholeFileWriter(const WholeFileKill& writer, int trials, uint32_t seed);
