#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/error.h"

namespace platform {

// The per-user data folder of the game: $XDG_DATA_HOME/quenvar when XDG_DATA_HOME is set to an
// absolute path, else ~/.local/share/quenvar. Read from the environment on every call (tests point
// XDG_DATA_HOME at a temporary folder). Empty when no home folder can be found.
std::filesystem::path user_data_dir();
// Creates the per-user data folder when it is missing.
Error ensure_user_data_dir();

// Creates `path` and any missing parent. OK when it exists already as a folder.
Error make_dir_recursive(const std::filesystem::path& path);
bool dir_exists(const std::filesystem::path& path);
// True for a regular file (or a link to one).
bool file_exists(const std::filesystem::path& path);
// Removes a file; folders are not removed.
Error remove_file(const std::filesystem::path& path);

struct DirEntry {
  std::string name;
  bool isDir = false;
  // Last modification, in nanoseconds since 1970-01-01 UTC.
  std::int64_t modifiedNs = 0;
  // A regular file (or a link to one): not a folder, FIFO, socket or device.
  bool isFile = false;
};

// The entries of a folder, without "." and "..", sorted by name. `out` is replaced.
Error list_dir(const std::filesystem::path& path, std::vector<DirEntry>& out);

// A name of one entry in a folder that can be shown as text: not empty, not "." or "..", no
// slash, well-formed UTF-8 without control characters. What the file system takes beyond this
// (any byte but the slash and NUL) cannot be shown whole, so it is left alone.
bool is_plain_file_name(std::string_view name);

// A name the player may give a new file: a plain file name (above) that neither starts nor ends
// with a blank character (white space or a character drawn as nothing, see is_blank_char) and
// holds none of : / \ ? * " | % < >, which other systems' file names cannot.
bool is_valid_file_name(std::string_view name);

}  // namespace platform
