// DOS error numbers as the programs report them, and their derivation from
// host errors. The programs only ever see these numbers: a failed operation
// under I/O checking ends the run with one of them as exit code.
#pragma once

constexpr int DOS_OK = 0;
constexpr int DOS_FILE_NOT_FOUND = 2;
constexpr int DOS_PATH_NOT_FOUND = 3;
constexpr int DOS_TOO_MANY_OPEN_FILES = 4;
constexpr int DOS_ACCESS_DENIED = 5;
constexpr int DOS_INVALID_HANDLE = 6;
constexpr int DOS_INVALID_DRIVE = 15;
constexpr int DOS_NO_MORE_FILES = 18;
constexpr int DOS_READ_PAST_END = 100;
constexpr int DOS_DISK_FULL = 101;
constexpr int DOS_FILE_NOT_OPEN = 103;
constexpr int DOS_INVALID_NUMERIC_FORMAT = 106;

// Maps errno of a failed host call to the DOS error number.
int dosErrorFromHostError(int hostErrno);
