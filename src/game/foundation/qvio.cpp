#include "game/foundation/qvio.h"

#include <algorithm>
#include <cctype>

#include "platform/io/dir.h"

namespace qv {

namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::string dotted_extension() { return std::string(".") + QVIO::SAVE_EXTENSION; }

}  // namespace

std::filesystem::path QVIO::PATH_DATA() { return platform::user_data_dir(); }

std::filesystem::path QVIO::PATH_SAVE() {
  const std::filesystem::path data = PATH_DATA();
  if (data.empty()) return {};
  return data / SAVE_FOLDER;
}

void QVIO::init_directories() {
  if (platform::ensure_user_data_dir() != platform::OK) return;
  platform::make_dir_recursive(PATH_SAVE());
  // A write killed half-way (the settings or a save) leaves its temporary file: it goes now.
  platform::File::remove_stale_temporaries(PATH_DATA());
  platform::File::remove_stale_temporaries(PATH_SAVE());
}

std::optional<platform::File> QVIO::get_config_file(platform::File::Mode mode) {
  const std::filesystem::path data = PATH_DATA();
  const std::filesystem::path config = data / FILE_CONFIG;
  if (mode == platform::File::READ && (data.empty() || !platform::dir_exists(data) || !platform::file_exists(config))) {
    return std::nullopt;
  }
  return platform::File(config, mode);
}

bool QVIO::has_save_extension(std::string_view name) { return ends_with_ignoring_case(name, dotted_extension()); }

std::string QVIO::with_save_extension(std::string_view name) {
  std::string result(name);
  if (!has_save_extension(name)) result += dotted_extension();
  return result;
}

platform::Error QVIO::list_saves(std::vector<SaveEntry>& out) {
  out.clear();
  std::vector<platform::DirEntry> entries;
  platform::File::remove_stale_temporaries(PATH_SAVE());
  const platform::Error listed = platform::list_dir(PATH_SAVE(), entries);
  if (listed != platform::OK) return listed;
  const std::size_t extensionLength = dotted_extension().size();
  for (platform::DirEntry& entry : entries) {
    if (entry.isDir || !has_save_extension(entry.name) || entry.name.size() == extensionLength) continue;
    std::string shown = entry.name.substr(0, entry.name.size() - extensionLength);
    out.push_back(SaveEntry{std::move(entry.name), std::move(shown), entry.modifiedNs});
  }
  std::sort(out.begin(), out.end(), [](const SaveEntry& a, const SaveEntry& b) {
    if (a.modifiedNs != b.modifiedNs) return a.modifiedNs > b.modifiedNs;
    return a.fileName < b.fileName;
  });
  return platform::OK;
}

std::string QVIO::save_name_error(std::string_view typed) {
  if (typed.empty()) return "error_save_noname";
  if (!platform::is_valid_file_name(typed)) return "error_save_invalidchar";
  const std::string fileName = with_save_extension(typed);
  if (fileName.size() <= dotted_extension().size()) return "error_save_noname";
  if (fileName.size() > platform::File::max_target_name_length(PATH_SAVE())) return "error_save_toolong";
  return {};
}

platform::Error QVIO::save_path(std::string_view filename, std::filesystem::path& out) {
  out.clear();
  if (!platform::is_valid_file_name(filename)) return platform::ERR_INVALID_PARAMETER;
  const std::filesystem::path folder = PATH_SAVE();
  if (folder.empty()) return platform::ERR_FILE_BAD_PATH;
  out = folder / std::string(filename);
  return platform::OK;
}

bool QVIO::save_exists(std::string_view filename) {
  std::filesystem::path path;
  return save_path(filename, path) == platform::OK && platform::file_exists(path);
}

platform::Error QVIO::open_save(std::string_view filename, platform::File::Mode mode, platform::File& out) {
  std::filesystem::path path;
  if (const platform::Error checked = save_path(filename, path); checked != platform::OK) {
    out = platform::File();
    return checked;
  }
  return out.open(path, mode);
}

platform::Error QVIO::delete_save(std::string_view filename) {
  std::filesystem::path path;
  if (const platform::Error checked = save_path(filename, path); checked != platform::OK) return checked;
  if (!platform::dir_exists(path.parent_path())) return platform::ERR_FILE_CANT_OPEN;
  return platform::remove_file(path);
}

}  // namespace qv
