#include "platform/dos_failure.h"

#include <cstring>

#include "platform/dos_errors.h"

namespace {

DosResult lastFailure;

}  // namespace

DosResult dosFailure(int dosError, std::string_view operation, const std::string& hostPath,
                     int hostErrno) {
  lastFailure = DosResult{dosError, std::string(operation), hostPath,
                          hostErrno ? std::strerror(hostErrno) : ""};
  return lastFailure;
}

DosResult hostFailure(std::string_view operation, const std::string& hostPath, int hostErrno) {
  return DosResult{dosErrorFromHostError(hostErrno), std::string(operation), hostPath,
                   std::strerror(hostErrno)};
}

DosResult dosHostFailure(std::string_view operation, const std::string& hostPath, int hostErrno) {
  return dosFailure(dosErrorFromHostError(hostErrno), operation, hostPath, hostErrno);
}

const DosResult& lastDosFailure() {
  return lastFailure;
}

void forgetDosFailure() {
  lastFailure = DosResult{};
}
