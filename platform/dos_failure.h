// The last failure of a file service, as DOS kept its last error for the
// extended-error service, and the one way the file services report a
// failure (which also keeps it as the last).
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_result.h"

// The last failure of a file service since forgetDosFailure(): a caller
// whose layer below says only that something failed names the operation
// and the file from it. ok() when nothing failed since.
const DosResult& lastDosFailure();
void forgetDosFailure();

// For the file services: the failure with DOS error dosError, kept as the
// last; hostErrno (0 when the host said nothing) gives the host's message.
DosResult dosFailure(int dosError, std::string_view operation, const std::string& hostPath,
                     int hostErrno);
// The failure the host reported by hostErrno, with the DOS error that
// stands for it, not kept as the last: for a step whose failure its caller
// reports on its own (a replacement, a directory sync).
DosResult hostFailure(std::string_view operation, const std::string& hostPath, int hostErrno);
// dosFailure with the DOS error that stands for the host's errno.
DosResult dosHostFailure(std::string_view operation, const std::string& hostPath, int hostErrno);
