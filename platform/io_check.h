// I/O checking, as the DOS run-time library does it: a checked program hands
// the result of each file operation to checkIo, and a failure stops the
// program at once with the "Runtime error NNN at XXXX:XXXX." line and the
// error number as exit code. A caller that deals with an error itself reads
// it from the result instead.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_result.h"

// Ends the program with the run-time error report. On the console (standard
// output) the DOS program's own line; on standard error one more line that
// names the operation, the host path and the host's error text, for the
// sysop reading a cron mail.
[[noreturn]] void runtimeError(int dosError, std::string_view operation, std::string_view hostPath,
                               std::string_view hostMessage);

// Stops the program with the run-time error report of a failed result;
// returns when it succeeded.
void checkIo(const DosResult& result);

// The current directory as DOS reports it (currentDosDirectory in
// drives.h); when the working directory lies under no mapped drive, the
// program stops with exit code 3 and a line on standard error that says
// why, after what it has shown so far.
std::string currentDosDirectoryOrStop();
