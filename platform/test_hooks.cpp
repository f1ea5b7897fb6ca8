/*
 * Passes on the answers held in the host set-up's testHooks; the one state kept here is a running
 * byte count, which the full-disk functions check against the configured limit.
 */
#include "platform/test_hooks.h"

#include <algorithm>

#include "platform/host.h"

namespace {

int64_t bytesWrittenInRun = 0;

const HostTestHooks& hooks() {
  return hostSetup().testHooks;
}

}  // namespace

const std::optional<std::string>& scriptedKeys() {
  return hooks().keyScript;
}

std::string* transcriptCapture() {
  return hooks().transcriptCapture;
}

const std::optional<int64_t>& injectedFreeBytes() {
  return hooks().freeBytes;
}

bool linkUnnamedThroughProc() {
  return hooks().linkUnnamedThroughProc;
}

void afterListedRead(const std::string& hostPath) {
  if (const auto& hook = hooks().afterListedRead) hook(hostPath);
}

bool countsTowardFullDisk(const std::string& hostPath) {
  // A negative limit means no full disk is simulated; an empty path part matches every file.
  if (hooks().diskFullAfterBytes < 0) return false;
  return hooks().diskFullPathPart.empty() ||
         hostPath.find(hooks().diskFullPathPart) != std::string::npos;
}

size_t bytesThatFit(size_t size) {
  // With a limit of 100 and 90 bytes counted, a write of 25 gets 10. A negative limit would give
  // 0, so countsTowardFullDisk is asked first.
  int64_t room = std::max<int64_t>(0, hooks().diskFullAfterBytes - bytesWrittenInRun);
  return static_cast<size_t>(std::min<int64_t>(room, static_cast<int64_t>(size)));
}

void countBytesWritten(int64_t bytes) {
  bytesWrittenInRun += bytes;
}

void countBytesFreed(int64_t bytes) {
  bytesWrittenInRun = std::max<int64_t>(0, bytesWrittenInRun - bytes);
}

void resetDiskFullCounter() {
  bytesWrittenInRun = 0;
}
