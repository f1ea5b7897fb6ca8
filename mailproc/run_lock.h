// One night at a time: a run of DOVRECAL holds a lock on the installation,
// the file DOVRECAL.LCK in the DATA directory beside BOARDS.DAT, from
// start-up to its end, so that two runs (two cron jobs overlapping, a
// sysop's run by hand during the night's) never work on the same bases,
// marks and area records at once. The lock is on the installation, not on
// one program: any number of DOVRECAL runs on one DATA directory, from any
// directory and under any drive mapping that reaches it, take turns.
//
// A run that finds the lock held says so and waits for the other run to
// end, up to TALVENOR_LOCK_WAIT seconds (300 when unset); then it stops
// with EXIT_LOCKED and touches nothing.
#pragma once

#include <chrono>

#include "mailproc/mail_run.h"

// The file's name in the DATA directory.
inline constexpr char LOCK_FILE_NAME[] = "DOVRECAL.LCK";
constexpr int DEFAULT_LOCK_WAIT_SECONDS = 300;
// How often a waiting run looks again.
constexpr auto LOCK_POLL_INTERVAL = std::chrono::milliseconds(100);

// The wait of TALVENOR_LOCK_WAIT; a value that is no number of seconds
// from 0 to 86400 is reported on standard error and the default taken.
// talvenor-base's post waits as a run does.
int lockWaitSeconds();

// Takes the lock into run.lock, waiting as above. Ends the program with
// EXIT_LOCKED when the wait runs out, and with a fatal error when the
// lock file cannot be made.
void lockInstallation(MailRun& run);
