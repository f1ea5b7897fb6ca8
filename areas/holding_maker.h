// The holding directory an area names, made when an area is added or
// changed: dovrecal counts a missing one as a fault of the night, so a
// board set up with talvenor-areas has every one before its first night.
#pragma once

#include <string>

struct HoldingDirectory {
  std::string problem;   // empty when the directory exists now
  bool created = false;  // made by this call (with any missing parents)
  std::string hostPath;  // where it lies on the host
};

// Makes the DOS directory holdingPath ("C:\FIDO\FIDOTALK\") and the missing
// directories above it, as DOS names (lower case under
// TALVENOR_NAMES=lower). An existing one is left as it is; a file in the
// way, a drive that is not mapped or a directory that cannot be made is a
// problem.
HoldingDirectory makeHoldingDirectory(const std::string& holdingPath);
