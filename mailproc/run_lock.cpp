/*
 * Takes the installation's lock with one try and, while another run has it, with further tries at
 * a fixed interval until a deadline. The first try and the later ones share attempt and failure,
 * so the checks behind the loop judge whichever came last. Either the caller goes on with run.lock
 * held, or the program ends here.
 */
#include "mailproc/run_lock.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "mailproc/console.h"
#include "mailproc/run_fault.h"
#include "mailproc/seconds_setting.h"
#include "platform/file_lock.h"
#include "platform/program_exit.h"
#include "platform/screen.h"

namespace {

[[noreturn]] void stopLocked(const std::string& shown, const std::string& detail) {
  writeInColour(15, "Error: ");
  writeInColour(140, shown);
  writeText("\r\n");
  writeErrorLine(detail);
  exitProgram(EXIT_LOCKED);
}

}  // namespace

int lockWaitSeconds() {
  return secondsSetting("TALVENOR_LOCK_WAIT", DEFAULT_LOCK_WAIT_SECONDS);
}

void lockInstallation(MailRun& run) {
  std::string dosPath = run.dataPath + LOCK_FILE_NAME;
  DosResult failure;
  LockAttempt attempt = tryLockFile(run.lock, dosPath, failure);
  if (attempt == LockAttempt::HeldElsewhere) {
    int wait = lockWaitSeconds();
    writeInColour(3, "Another DOVRECAL run holds ");
    writeInColour(14, dosPath);
    writeInColour(3, "\r\nWaiting for it to end, ");
    writeFormatted("at most %d s...\r\n", wait);
    flushScreen();  // seen while it waits
    // The steady clock keeps a change of the system's time out of the wait. With a wait of 0 the
    // deadline has already come, and the run stops without a second try.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    while (attempt == LockAttempt::HeldElsewhere && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(LOCK_POLL_INTERVAL);
      attempt = tryLockFile(run.lock, dosPath, failure);
    }
    if (attempt == LockAttempt::HeldElsewhere) {
      std::string held = "Another DOVRECAL run held the lock for " + std::to_string(wait) + " s";
      stopLocked(held + "; nothing was done", held + " (" + dosPath + ", on the host " +
                                                  run.lock.hostPath + "); nothing was done");
    }
  }
  if (attempt == LockAttempt::Failed) {
    writeErrorLine("Could not lock " + dosPath + ": " + describeCause(failure));
    fatalError("Could not lock %s", dosPath.c_str());
  }
}
