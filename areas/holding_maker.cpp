/*
 * Turns a DOS path into an existing directory by going down from the drive's root and making each
 * level that is missing. The path is trimmed and its drive checked first, because the loop starts
 * behind the first three characters. The first failure ends the work with a problem text, and
 * directories made before it stay.
 */
#include "areas/holding_maker.h"

#include <cstdint>

#include "platform/dos_find.h"
#include "platform/dos_open.h"
#include "platform/drives.h"

namespace {

bool isDirectory(const std::string& dosPath) {
  uint8_t attributes = 0;
  return dosGetAttributes(dosPath, attributes).ok() && (attributes & ATTR_DIRECTORY) != 0;
}

std::string reasonOf(const DosResult& result) {
  return result.hostMessage.empty() ? "DOS error " + std::to_string(result.error)
                                    : result.hostMessage;
}

}  // namespace

HoldingDirectory makeHoldingDirectory(const std::string& holdingPath) {
  HoldingDirectory made;
  std::string path = holdingPath;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (path.size() < 3 || path[1] != ':' || !isDriveMapped(path[0])) {
    made.problem =
        "holding directory " + holdingPath + " lies on no mapped drive (TALVENOR_DRIVES)";
    return made;
  }
  // Each directory from the drive's root down; "C:\" itself exists.
  for (size_t end = 3; end <= path.size(); ++end) {
    // For C:\FIDO\FIDOTALK the prefixes end at 7 and 16, so C:\FIDO is made before the full path;
    // 3 is passed over because path[3] is a letter.
    if (end < path.size() && path[end] != '\\' && path[end] != '/') continue;
    std::string directory = path.substr(0, end);
    if (isDirectory(directory)) continue;
    DosResult result = dosMakeDirectory(directory);
    if (!result.ok()) {
      made.problem = "cannot create the holding directory " + directory + " (" + result.hostPath +
                     "): " + reasonOf(result);
      return made;
    }
    made.created = true;
  }
  if (resolveDosPath(path, PathUse::Existing, made.hostPath) != 0)
    made.problem = "holding directory " + holdingPath + " cannot be found after it was made";
  return made;
}
