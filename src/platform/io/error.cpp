/*
 * Translates Error values into their constant names and errno values into Error codes.
 */
#include "platform/io/error.h"

#include <cerrno>

namespace platform {

const char* error_name(Error error) {
  switch (error) {
    case OK: return "OK";
    case FAILED: return "FAILED";
    case ERR_INVALID_PARAMETER: return "ERR_INVALID_PARAMETER";
    case ERR_FILE_NOT_FOUND: return "ERR_FILE_NOT_FOUND";
    case ERR_FILE_BAD_PATH: return "ERR_FILE_BAD_PATH";
    case ERR_FILE_NO_PERMISSION: return "ERR_FILE_NO_PERMISSION";
    case ERR_FILE_CANT_OPEN: return "ERR_FILE_CANT_OPEN";
    case ERR_FILE_CANT_WRITE: return "ERR_FILE_CANT_WRITE";
    case ERR_FILE_CANT_READ: return "ERR_FILE_CANT_READ";
    case ERR_FILE_EOF: return "ERR_FILE_EOF";
    case ERR_FILE_CORRUPT: return "ERR_FILE_CORRUPT";
    case ERR_CANT_CREATE: return "ERR_CANT_CREATE";
  }
  // Reached by a number outside the enum, such as 99 cast to Error.
  return "UNKNOWN_ERROR";
}

// The fallback lets each caller name its own failure: for EIO, list_dir reports ERR_FILE_CANT_OPEN
// and remove_file reports FAILED.
Error error_from_errno(int errnoValue, Error fallback) {
  switch (errnoValue) {
    case ENOENT: return ERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERR_FILE_BAD_PATH;
    case EACCES:
    case EPERM:
    case EROFS: return ERR_FILE_NO_PERMISSION;
    default: return fallback;
  }
}

}  // namespace platform
