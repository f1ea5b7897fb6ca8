/*
 * Replays what a power cut could leave on disk after a program's run, and tallies which of those
 * states break a rule. A recording joins the disk before the run, the operations of the run and
 * the states derived from both. The whole-file check visits all of these states or a seeded sample
 * and hands its findings to the tally, which keeps counts in full but only a limited number of
 * examples.
 */
#include "testsupport/power_cut.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>

#include "testsupport/scratch.h"

size_t powerCutSample(size_t shortForm) {
  const char* full = std::getenv("TALVENOR_POWER_CUT_FULL");
  // Zero asks sampledStates() for every state. An unset or empty variable, or "0", keeps the short
  // form.
  return full && *full && std::string(full) != "0" ? 0 : shortForm;
}

uint32_t powerCutSeed() {
  const char* text = std::getenv("TALVENOR_POWER_CUT_SEED");
  // Text that does not start with a number gives seed 0, not the default.
  return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 1996;
}

std::vector<size_t> sampledStates(size_t count, size_t sample, uint32_t seed) {
  std::vector<size_t> indices;
  if (sample == 0 || sample >= count) {
    for (size_t i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  std::mt19937 random(seed);
  for (size_t slice = 0; slice < sample; ++slice) {
    // The sample is smaller than the count here, so no slice is empty and end - 1 is valid. Ten
    // states in three slices give 0-2, 3-5 and 6-9, with one index drawn from each, so the result
    // is ascending without duplicates.
    size_t begin = slice * count / sample, end = (slice + 1) * count / sample;
    std::uniform_int_distribution<size_t> within(begin, end - 1);
    indices.push_back(within(random));
  }
  return indices;
}

std::string realPathOf(const std::string& path) {
  // With a null buffer realpath allocates the result, which has to be freed once it is copied.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) throw std::runtime_error("no such directory: " + path);
  std::string resolved = real;
  std::free(real);
  return resolved;
}

PowerCutRecording recordPowerCuts(const std::string& root, const BinaryRun& run,
                                  const PowerCutModel& model) {
  PowerCutRecording recording;
  std::string real = realPathOf(root);
  // Must be read before the run changes the directory, since the states are built by applying the
  // recorded operations to this image.
  recording.before = readDiskBefore(real);
  recording.run = recordRun(run, real);
  recording.states = powerCutStates(recording.before, recording.run.ops, model);
  return recording;
}

void PowerCutTally::add(const PowerCutState& state, const std::vector<std::string>& broken,
                        const std::string& detail) {
  ++states_;
  if (broken.empty()) return;
  ++failed_;
  // Counted once per failing state, whereas byInvariant_ rises for each broken name, so its counts
  // can add up to more than the failures.
  ++byVariant_[state.variant];
  std::string where = "after operation " + std::to_string(state.boundary) +
                      (state.lastOp.empty() ? "" : " (" + state.lastOp + ")") + ", " +
                      state.variant;
  for (const std::string& name : broken) {
    ++byInvariant_[name];
    std::vector<std::string>& cases = invariantExamples_[name];
    // The count above has already been raised, so only the examples stop at six.
    if (cases.size() >= 6) continue;
    // The line of the detail that tells of this invariant.
    std::string line;
    // Relies on the "name: ..." lines that MailViolations::summary() writes. Without such a line,
    // only the place of the cut is kept.
    size_t at = detail.find(name + ":");
    if (at != std::string::npos) line = detail.substr(at, detail.find('\n', at) - at);
    cases.push_back(where + (line.empty() ? "" : ": " + line));
  }
  if (examples_.size() < 12) {
    examples_.push_back("after operation " + std::to_string(state.boundary) +
                        (state.lastOp.empty() ? "" : " (" + state.lastOp + ")") + ", " +
                        state.variant + ":\n" + detail);
  }
}

std::string PowerCutTally::report(const std::string& title, size_t examples) const {
  std::string text =
      title + ": " + std::to_string(failed_) + " of " + std::to_string(states_) + " states fail\n";
  for (const auto& [variant, count] : byVariant_)
    text += "  " + variant + ": " + std::to_string(count) + "\n";
  for (const auto& [name, count] : byInvariant_)
    text += "  broken, " + name + ": " + std::to_string(count) + "\n";
  for (size_t i = 0; i < examples_.size() && i < examples; ++i) text += examples_[i];
  return text;
}

std::string PowerCutTally::byInvariant(const std::string& title) const {
  std::string text =
      title + ": " + std::to_string(failed_) + " of " + std::to_string(states_) + " states fail\n";
  for (const auto& [name, cases] : invariantExamples_) {
    // add() creates the count and the examples of a name together, so at() finds an entry here.
    text += "- " + name + " (" + std::to_string(byInvariant_.at(name)) + " states), e.g.\n";
    for (const std::string& line : cases) text += "  - " + line + "\n";
  }
  return text;
}

namespace {

std::optional<Bytes> fileOnDisk(const DiskImage& disk, const std::string& path) {
  auto found = disk.files.find(path);
  // A missing file is kept distinct from an empty one, so an empty file cannot pass for one that
  // never existed.
  if (found == disk.files.end()) return std::nullopt;
  return found->second;
}

}  // namespace

PowerCutTally cutWholeFileWriter(const WholeFileKill& writer, const PowerCutModel& model,
                                 size_t sample) {
  ScratchDir dir;
  writer.prepare(dir);
  PowerCutRecording recording = recordPowerCuts(dir.path(), writer.run(dir), model);
  // The finished run supplies the "new" contents, so a failed one would give nothing valid to
  // compare with.
  if (recording.run.result.exitCode != 0)
    throw std::runtime_error("the recorded run failed: " + recording.run.result.err);
  DiskImage after = readDiskImage(realPathOf(dir.path()));
  PowerCutTally tally;
  for (size_t index : sampledStates(recording.states.size(), sample, powerCutSeed())) {
    const PowerCutState& state = recording.states[index];
    std::vector<std::string> broken;
    std::string detail;
    for (const std::string& file : writer.files) {
      std::optional<Bytes> now = fileOnDisk(state.disk, file),
                           old = fileOnDisk(recording.before.image, file), fresh = fileOnDisk(after, file);
      // Two missing files compare equal, so a file that did not exist before may still be missing.
      // One that existed before and after the run may not.
      if (now == old || now == fresh) continue;
      broken.push_back("torn " + file);
      detail += "  " + file + ": " + sizeText(now) + ", old " + sizeText(old) + ", new " +
                sizeText(fresh) + "\n";
    }
    tally.add(state, broken, detail);
  }
  return tally;
}
