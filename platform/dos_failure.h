// The one way the file services report a failure: the DOS error, what was
// being done, to which host file, and the host's own word for it.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_result.h"

// The failure with DOS error dosError; hostErrno (0 when the host said
// nothing) gives the host's message.
DosResult dosFailure(int dosError, std::string_view operation, const std::string& hostPath,
                     int hostErrno);
// dosFailure with the DOS error that stands for the host's errno.
DosResult dosHostFailure(std::string_view operation, const std::string& hostPath, int hostErrno);
