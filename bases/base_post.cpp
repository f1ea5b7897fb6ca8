/*
 * Stores one message in an area's base while holding the lock file. postMessage takes the lock
 * before it fills in the LocalPost, then hands that to postLocalMessage. Failures leave through
 * failTool, so a returned PostOutcome means that the message was stored.
 */
#include "bases/base_post.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "datafiles/message_base.h"
#include "mailproc/local_post.h"
#include "mailproc/run_fault.h"
#include "mailproc/run_lock.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/program_exit.h"

namespace {

// A cause that is ok adds nothing, so a fault without a system error prints no empty brackets.
[[noreturn]] void failPosting(const std::string& what, const DosResult& cause) {
  failTool(what + (cause.ok() ? "" : " (" + describeCause(cause) + ")"));
}

// Held until the post ends, however it ends.
struct HeldLock {
  FileLock lock;
  ~HeldLock() { unlockFile(lock); }
};

// The first try comes before any notice, so a free lock costs no wait. With a wait of 0 the
// deadline has already passed, the loop is skipped and the post gives up at once.
void takeLock(FileLock& lock, const BoardSite& site) {
  std::string path = site.dataPath + LOCK_FILE_NAME;
  DosResult failure;
  LockAttempt attempt = tryLockFile(lock, path, failure);
  if (attempt == LockAttempt::HeldElsewhere) {
    int wait = lockWaitSeconds();
    std::fprintf(stderr, "%s: a DOVRECAL run holds %s; waiting for it to end, at most %d s\n",
                 programName().c_str(), path.c_str(), wait);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    // A Failed attempt ends the polling too, and is reported below with its cause.
    while (attempt == LockAttempt::HeldElsewhere && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(LOCK_POLL_INTERVAL);
      attempt = tryLockFile(lock, path, failure);
    }
    if (attempt == LockAttempt::HeldElsewhere)
      failTool(
          "a DOVRECAL run held " + path + " for " + std::to_string(wait) + " s; nothing was posted",
          EXIT_BASE_LOCKED);
  }
  if (attempt == LockAttempt::Failed) failPosting("cannot lock " + path, failure);
}

}  // namespace

PostOutcome postMessage(const BoardSite& site, const BaseArea& area, const PostRequest& request) {
  HeldLock held;
  takeLock(held.lock, site);
  LocalPost post;
  post.dataPath = site.dataPath;
  post.msgsPath = site.msgsPath;
  post.recordIndex = area.recordIndex;
  post.areaName = area.name;
  post.header = tossedMessageHeader(request.from, request.to, request.subject, "");
  post.text = request.text;
  post.index = tossedIndexRecord(0, dosNow());
  // Must follow the line above, which replaces the whole record, status included.
  setIndexStatus(post.index, MIX_LIVE);
  PostedMessage posted;
  if (std::optional<AreaFault> fault = postLocalMessage(post, posted))
    failPosting(fault->text + "; nothing was posted", fault->cause);
  // Every record in front of the first free slot, where it went, is used.
  return {posted.slot + 1, posted.serial};
}
