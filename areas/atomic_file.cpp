/*
 * Swaps a file's whole contents by beginning a replacement, writing all the bytes to it and then
 * committing or abandoning it, once the old file is known to exist and its owner may write it.
 */
#include "areas/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_replace.h"

bool replaceHostFile(const std::string& hostPath, const Bytes& bytes, std::string& error) {
  struct stat old;
  if (::stat(hostPath.c_str(), &old) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!(old.st_mode & S_IWUSR)) {
    error = "the file is read-only";
    return false;
  }
  DosFile file;
  DosResult result = hostBeginReplace(file, hostPath);
  if (result.ok()) {
    size_t written = 0;
    result = dosWrite(file, bytes.data(), bytes.size(), written);
    if (result.ok()) {
      result = dosCommitReplace(file);
    } else {
      // A begun replacement that is not committed has to be given up here; result keeps the
      // write's error for the message below.
      dosAbandonReplace(file);
    }
  }
  if (!result.ok()) {
    error = result.hostMessage.empty() ? result.operation : result.hostMessage;
    if (result.hostPath != hostPath) error = result.hostPath + ": " + error;
    return false;
  }
  return true;
}
