/*
 * Locates the per-user data folder and wraps the system calls that create, test, list and remove
 * entries, reporting their failures as Error codes or a plain false. The two name checks work on
 * the text alone and do not look at the disk; the stricter one builds on the other.
 */
#include "platform/io/dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/utf8.h"

namespace platform {

namespace {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  struct passwd entry {};
  struct passwd* result = nullptr;
  char buffer[4096];
  // A zero return with a null result means the user has no entry, so both are tested. The strings
  // of `entry` lie in `buffer`, so the folder has to be copied into the returned path before this
  // function ends.
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && result->pw_dir[0] == '/') {
    return result->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path user_data_dir() {
  // Relative values are to be ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "quenvar";
  }
  const std::filesystem::path home = home_dir();
  if (home.empty()) return {};
  return home / ".local" / "share" / "quenvar";
}

Error ensure_user_data_dir() {
  const std::filesystem::path dir = user_data_dir();
  if (dir.empty()) return ERR_FILE_BAD_PATH;
  return make_dir_recursive(dir);
}

Error make_dir_recursive(const std::filesystem::path& path) {
  if (path.empty()) return ERR_INVALID_PARAMETER;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The state on disk decides, not `ec`: a folder that was there before, or that another process
  // made meanwhile, counts as success.
  if (dir_exists(path)) return OK;
  if (ec) return error_from_errno(ec.value(), ERR_CANT_CREATE);
  return ERR_CANT_CREATE;
}

bool dir_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool file_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Error remove_file(const std::filesystem::path& path) {
  struct stat info {};
  // Looks at a link itself rather than its target, so a link to a folder is removed like a file.
  if (::lstat(path.c_str(), &info) != 0) return error_from_errno(errno, FAILED);
  if (S_ISDIR(info.st_mode)) return ERR_INVALID_PARAMETER;
  if (::unlink(path.c_str()) != 0) return error_from_errno(errno, FAILED);
  return OK;
}

Error list_dir(const std::filesystem::path& path, std::vector<DirEntry>& out) {
  out.clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return error_from_errno(errno, ERR_FILE_CANT_OPEN);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Follows links, so an entry describes the link's target, and a link whose target is missing
    // is skipped too.
    struct stat info {};
    // Entries that vanish while the folder is listed are skipped.
    if (::stat((path / name).c_str(), &info) != 0) continue;
    DirEntry item;
    item.name = name;
    item.isDir = S_ISDIR(info.st_mode);
    item.isFile = S_ISREG(info.st_mode);
    // Widened before multiplying to keep the product in 64 bits: 2 s and 5 ns give 2000000005.
    item.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    out.push_back(std::move(item));
  }
  ::closedir(dir);
  // Compares bytes, not letters of a language: "Zoo" comes before "apple".
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return OK;
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) return false;
  for (const char32_t c : utf8_code_points(name)) {
    // Tested on code points because the bytes 0x80 to 0x9f also occur inside ordinary letters: "À"
    // is C3 80 in UTF-8 but U+00C0 here, and passes.
    if (c == U'/' || c < 0x20 || (c >= 0x7f && c <= 0x9f)) return false;
  }
  return true;
}

bool is_valid_file_name(std::string_view name) {
  if (!is_plain_file_name(name)) return false;
  const std::u32string chars = utf8_code_points(name);
  // The check above has refused empty names, so front and back exist. Blanks inside are fine: "a
  // b" passes, " ab" does not.
  if (is_blank_char(chars.front()) || is_blank_char(chars.back())) return false;
  for (const char32_t c : chars) {
    switch (c) {
      case U':': case U'\\': case U'?': case U'*': case U'"': case U'|': case U'%': case U'<': case U'>':
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace platform
