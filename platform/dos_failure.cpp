/*
 * Assembles failure results: the errno variant derives the DOS number and hands on to the general
 * one, where errno 0 leaves the host message empty.
 */
#include "platform/dos_failure.h"

#include <cstring>

#include "platform/dos_errors.h"

DosResult dosFailure(int dosError, std::string_view operation, const std::string& hostPath,
                     int hostErrno) {
  return DosResult{dosError, std::string(operation), hostPath,
                   hostErrno ? std::strerror(hostErrno) : ""};
}

DosResult dosHostFailure(std::string_view operation, const std::string& hostPath, int hostErrno) {
  return dosFailure(dosErrorFromHostError(hostErrno), operation, hostPath, hostErrno);
}
