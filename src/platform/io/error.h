#pragma once

namespace platform {

// Result codes of file and folder operations. OK is zero; every other value is a failure. The
// numbers are fixed: players see them inside error messages, so never renumber an entry.
//
//   0  OK                      success
//   1  FAILED                  a failure with no more precise code
//   2  ERR_INVALID_PARAMETER   an argument the operation cannot accept (a bad file name, ...)
//   3  ERR_FILE_NOT_FOUND      the file or folder does not exist
//   4  ERR_FILE_BAD_PATH       the path cannot name a file (a parent is missing or is no folder)
//   5  ERR_FILE_NO_PERMISSION  the system refused access
//   6  ERR_FILE_CANT_OPEN      the file or folder could not be opened for another reason
//   7  ERR_FILE_CANT_WRITE     writing, flushing or replacing the file failed
//   8  ERR_FILE_CANT_READ      the system reported a read error
//   9  ERR_FILE_EOF            a read went past the end of the file
//  10  ERR_FILE_CORRUPT        the contents contradict themselves
//  11  ERR_CANT_CREATE         a folder could not be created
enum Error : int {
  OK = 0,
  FAILED = 1,
  ERR_INVALID_PARAMETER = 2,
  ERR_FILE_NOT_FOUND = 3,
  ERR_FILE_BAD_PATH = 4,
  ERR_FILE_NO_PERMISSION = 5,
  ERR_FILE_CANT_OPEN = 6,
  ERR_FILE_CANT_WRITE = 7,
  ERR_FILE_CANT_READ = 8,
  ERR_FILE_EOF = 9,
  ERR_FILE_CORRUPT = 10,
  ERR_CANT_CREATE = 11,
};

// The constant's name, e.g. "ERR_FILE_EOF", for log lines; "UNKNOWN_ERROR" for other values.
const char* error_name(Error error);

// Maps an errno value from opening a file to the closest code above.
Error error_from_errno(int errnoValue, Error fallback);

}  // namespace platform
