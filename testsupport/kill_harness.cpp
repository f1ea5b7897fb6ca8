/*
 * Starts a program as a separate process, kills it at a chosen moment and checks whether the files
 * it was writing are whole. start() gives the program its own process group, and runUntil() polls
 * until the program ends or the stop condition holds, then kills that group. killWholeFileWriter()
 * first times one complete run and records the files before and after it, then repeats the run in
 * fresh directories with kills spread over that time.
 */
#include "testsupport/kill_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

#include "testsupport/scratch.h"

namespace {

using Clock = std::chrono::steady_clock;

pid_t start(const BinaryRun& run, int& keysFd) {
  int keys[2];
  if (pipe(keys) != 0) throw std::runtime_error("pipe failed");
  std::string path = binaryPath(run.program);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Its own group lets kill(-pid) reach commands the program starts, without hitting the test
    // process.
    setpgid(0, 0);
    int null = open("/dev/null", O_WRONLY);
    dup2(keys[0], 0);
    dup2(null, 1);
    dup2(null, 2);
    close(keys[0]);
    close(keys[1]);
    close(null);
    // _exit leaves the forked copy without running the test process's exit handlers or flushing
    // its buffered output a second time. 126 stands for a failed chdir here and 127 for a failed
    // execv.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    setenv("TALVENOR_CLOCK", "1996-02-05 13:45:30.50", 1);
    // Settings inherited from the test's own environment are removed first; run.env comes after,
    // so it can set them again or replace the clock.
    for (const char* name :
         {"TALVENOR_DRIVES", "TALVENOR_NAMES", "TALVENOR_SCREEN_DUMP", "COMSPEC"})
      unsetenv(name);
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so the group exists before any kill
  close(keys[0]);
  keysFd = keys[1];
  // Writing to a program that has already ended would otherwise raise SIGPIPE and end the test
  // process; now write just returns an error.
  signal(SIGPIPE, SIG_IGN);
  // The keys fit the pipe; a program that ends first just leaves them.
  if (!run.stdinText.empty() && write(keysFd, run.stdinText.data(), run.stdinText.size()) < 0) {
  }
  // Closing the write end gives the program end of input after the last key.
  close(keysFd);
  return pid;
}

int exitCodeOf(int status) {
  // A death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

namespace {

// Runs the program until stop() says it is time, then kills its group.
KillOutcome runUntil(const BinaryRun& run, const std::function<bool()>& stop, bool sleepy) {
  int keysFd = -1;
  pid_t pid = start(run, keysFd);
  KillOutcome outcome;
  int status = 0;
  // Polls rather than sleeps the whole delay, so a run that ends early is
  // reaped at once and never killed after its pid could be reused.
  while (true) {
    siginfo_t info{};
    // Seen without reaping, so the group id is still ours when a command
    // the program started (still running) is killed with it.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.exitCode = exitCodeOf(status);
      return outcome;
    }
    if (stop()) break;
    if (sleepy) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, &status, 0);
  // The program may end by itself between the last poll and the kill. The status then shows its
  // own exit, and the run does not count as killed.
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!outcome.killed) outcome.exitCode = exitCodeOf(status);
  // Give a killed child of the group (a shell, a move) time to be gone
  // before the rerun looks at the files.
  for (int wait = 0; wait < 10000 && kill(-pid, 0) == 0; ++wait)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  return outcome;
}

}  // namespace

KillOutcome runAndKill(const BinaryRun& run, int64_t delayMicros) {
  // The deadline is set before the fork, so the delay includes starting the process, as the time
  // measured by timeRun() does.
  Clock::time_point deadline = Clock::now() + std::chrono::microseconds(delayMicros);
  return runUntil(
      run, [deadline] { return Clock::now() >= deadline; }, true);
}

KillOutcome runAndKillWhen(const BinaryRun& run, const std::function<bool()>& ready) {
  return runUntil(run, ready, false);
}

int64_t timeRun(const BinaryRun& run) {
  Clock::time_point begin = Clock::now();
  // The limit is 600 seconds; a run still going by then is killed and reported as an exception.
  KillOutcome outcome = runAndKill(run, 600'000'000);
  if (outcome.killed) throw std::runtime_error(run.program + " did not end");
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count();
}

// Draws one random delay from each of trials equal slices, so the kills cover the whole span
// instead of clustering. With 4 trials over 1000 us, the third falls between 500 and 750. The same
// seed repeats the same delays.
std::vector<int64_t> killDelays(int trials, int64_t spanMicros, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<int64_t> delays;
  for (int t = 0; t < trials; ++t) {
    double slice = static_cast<double>(spanMicros) / trials;
    std::uniform_real_distribution<double> within(0.0, slice);
    delays.push_back(static_cast<int64_t>(slice * t + within(random)));
  }
  return delays;
}

int killTrials(int shortForm) {
  const char* text = std::getenv("TALVENOR_KILL_TRIALS");
  // Zero, negative numbers and text that is no number fall back to shortForm.
  if (text && std::atoi(text) > 0) return std::atoi(text);
  return shortForm;
}

namespace {

// A missing file gives nullopt, which differs from an empty file when states are compared.
std::vector<std::optional<Bytes>> snapshot(const ScratchDir& dir,
                                           const std::vector<std::string>& files) {
  std::vector<std::optional<Bytes>> contents;
  for (const std::string& file : files) {
    std::string path = dir.file(file);
    contents.push_back(fileExists(path) ? std::optional<Bytes>(readFileBytes(path)) : std::nullopt);
  }
  return contents;
}

}  // namespace

WholeFileKillReport killWholeFileWriter(const WholeFileKill& writer, int trials, uint32_t seed) {
  std::vector<std::optional<Bytes>> before, after;
  int64_t span = 0;
  {
    // The reference run has a directory of its own. Its snapshots are compared with those of later
    // directories, so prepare must produce the same contents each time.
    ScratchDir dir;
    writer.prepare(dir);
    before = snapshot(dir, writer.files);
    span = timeRun(writer.run(dir));
    after = snapshot(dir, writer.files);
  }
  WholeFileKillReport report;
  for (int64_t delay : killDelays(trials, span, seed)) {
    ScratchDir dir;
    writer.prepare(dir);
    KillOutcome outcome = runAndKill(writer.run(dir), delay);
    ++report.trials;
    report.killed += outcome.killed;
    std::vector<std::optional<Bytes>> now = snapshot(dir, writer.files);
    bool broken = false;
    for (size_t i = 0; i < now.size(); ++i) {
      // Each file may be wholly old or wholly new, independently of the others. A missing file
      // passes only if it was also missing before or after the reference run.
      if (now[i] == before[i] || now[i] == after[i]) continue;
      broken = true;
      // broken is raised once per trial, after this loop, so the first three broken trials are
      // described with all their torn files and later ones are only counted.
      if (report.broken < 3) {
        report.faults += writer.files[i] + " killed at " + std::to_string(delay) +
                         " us: " + sizeText(now[i]) + ", old " + sizeText(before[i]) + ", new " +
                         sizeText(after[i]) + "\n";
      }
    }
    report.broken += broken;
  }
  report.faults = "over " + std::to_string(span) + " us, " + std::to_string(report.killed) +
                  " of " + std::to_string(report.trials) + " killed, " +
                  std::to_string(report.broken) + " left a torn file\n" + report.faults;
  return report;
}
