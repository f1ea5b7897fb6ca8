/*
 * Compares the devices behind descriptors 1 and 2 once, on the first call, so configureHost must
 * run before it.
 */
#include "platform/error_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"

bool errorsShareTheScreen() {
  static const bool shared = [] {
    if (!hostSetup().outputIsTerminal || !isatty(2)) return false;
    struct stat output, errors;
    return fstat(1, &output) == 0 && fstat(2, &errors) == 0 && output.st_rdev == errors.st_rdev;
  }();
  return shared;
}
