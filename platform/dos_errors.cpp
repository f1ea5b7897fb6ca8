/*
 * Reduces a failed call's errno to one of a few DOS numbers through one switch; an errno without
 * its own case, such as EIO, becomes DOS_ACCESS_DENIED, so only 0 yields DOS_OK.
 */
#include "platform/dos_errors.h"

#include <cerrno>

int dosErrorFromHostError(int hostErrno) {
  switch (hostErrno) {
    case 0:
      return DOS_OK;
    case ENOENT:
      return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return DOS_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return DOS_DISK_FULL;
    case EBADF:
      return DOS_INVALID_HANDLE;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    default:
      return DOS_ACCESS_DENIED;
  }
}
