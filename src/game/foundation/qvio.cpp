/*
 * Builds the paths of the settings file and the saved games, decides which file names count as
 * saves, and lists, finds, opens and deletes those files. The name helpers build on each other:
 * the extension test serves with_save_extension and shown_name, and is_save_file_name combines
 * them with the platform's checks. Opening, deleting and testing for a save go through save_path,
 * which applies that rule before it joins a name to the folder. No state is kept between calls:
 * folders are worked out anew and list_saves reads the directory each time, so results follow what
 * is on disk.
 */
#include "game/foundation/qvio.h"

#include <algorithm>
#include <cctype>

#include "platform/io/dir.h"
#include "platform/io/utf8.h"

namespace qv {

namespace {

// With the suffix ".qvsav" (6 bytes), "a.QVSAV" is compared from its second byte and matches,
// while "aqvsav" is compared whole and fails at the dot. The length test must come first, since
// the subtraction would wrap around for a shorter text.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    // std::tolower is undefined for negative values other than EOF, and a plain char can be
    // negative for the bytes of non-ASCII names, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::string dotted_extension() { return std::string(".") + QVIO::SAVE_EXTENSION; }

}  // namespace

std::filesystem::path QVIO::PATH_DATA() { return platform::user_data_dir(); }

std::filesystem::path QVIO::PATH_SAVE() {
  const std::filesystem::path data = PATH_DATA();
  // Joining onto an empty path would give the relative "QVSaves". Staying empty lets save_path
  // report ERR_FILE_BAD_PATH instead.
  if (data.empty()) return {};
  return data / SAVE_FOLDER;
}

void QVIO::init_directories() {
  // Without the data folder there is nothing to create inside it or to clear, so the remaining
  // steps are skipped.
  if (platform::ensure_user_data_dir() != platform::OK) return;
  platform::make_dir_recursive(PATH_SAVE());
  // A write killed half-way (the settings or a save) leaves its temporary file: it goes now.
  platform::File::remove_stale_temporaries(PATH_DATA());
  platform::File::remove_stale_temporaries(PATH_SAVE());
}

// Only READ can give none. A file object that is returned may still have failed to open.
std::optional<platform::File> QVIO::get_config_file(platform::File::Mode mode) {
  const std::filesystem::path data = PATH_DATA();
  const std::filesystem::path config = data / FILE_CONFIG;
  if (mode == platform::File::READ && (data.empty() || !platform::dir_exists(data) || !platform::file_exists(config))) {
    return std::nullopt;
  }
  return platform::File(config, mode);
}

bool QVIO::has_save_extension(std::string_view name) { return ends_with_ignoring_case(name, dotted_extension()); }

// An extension already there keeps its spelling: "a" becomes "a.qvsav", but "a.QVSAV" stays as it
// is.
std::string QVIO::with_save_extension(std::string_view name) {
  std::string result(name);
  if (!has_save_extension(name)) result += dotted_extension();
  return result;
}

// Removes one extension at most, so "a.qvsav.qvsav" is shown as "a.qvsav".
std::string QVIO::shown_name(std::string_view fileName) {
  if (!has_save_extension(fileName)) return std::string(fileName);
  return std::string(fileName.substr(0, fileName.size() - dotted_extension().size()));
}

bool QVIO::is_save_file_name(std::string_view fileName) {
  return platform::is_plain_file_name(fileName) && has_save_extension(fileName) &&
         platform::has_visible_char(shown_name(fileName));
}

platform::Error QVIO::list_saves(std::vector<SaveEntry>& out) {
  out.clear();
  std::vector<platform::DirEntry> entries;
  platform::File::remove_stale_temporaries(PATH_SAVE());
  const platform::Error listed = platform::list_dir(PATH_SAVE(), entries);
  if (listed != platform::OK) return listed;
  for (platform::DirEntry& entry : entries) {
    if (!entry.isFile || !is_save_file_name(entry.name)) continue;
    // The shown name is worked out before the next line moves entry.name away.
    std::string shown = shown_name(entry.name);
    out.push_back(SaveEntry{std::move(entry.name), std::move(shown), entry.modifiedNs});
  }
  // One entry a shown name: the newest file, at equal times the one of the game's own spelling.
  const auto ownSpelling = [&](const SaveEntry& e) { return e.fileName.ends_with(dotted_extension()); };
  // Brings equal shown names together with the preferred file first, because std::unique compares
  // neighbours and keeps the first of each run. With "a.QVSAV" written at 200 and "a.qvsav" at
  // 100, the former leads and survives; at equal times the latter does. The file name settles what
  // is left, which keeps the order the same from one listing to the next.
  std::sort(out.begin(), out.end(), [&](const SaveEntry& a, const SaveEntry& b) {
    if (a.name != b.name) return a.name < b.name;
    if (a.modifiedNs != b.modifiedNs) return a.modifiedNs > b.modifiedNs;
    if (ownSpelling(a) != ownSpelling(b)) return ownSpelling(a);
    return a.fileName < b.fileName;
  });
  const auto sameName = [](const SaveEntry& a, const SaveEntry& b) { return a.name == b.name; };
  out.erase(std::unique(out.begin(), out.end(), sameName), out.end());
  // The sort by name has served its purpose; this one puts the survivors newest first for display.
  std::sort(out.begin(), out.end(), [](const SaveEntry& a, const SaveEntry& b) {
    if (a.modifiedNs != b.modifiedNs) return a.modifiedNs > b.modifiedNs;
    return a.fileName < b.fileName;
  });
  return platform::OK;
}

// Both sides are reduced to the shown name, so "a" and "a.QVSAV" look for the same entry. Listing
// leaves one entry for each shown name, so the first match is the only one. When listing fails the
// list is empty and the result is none; `listed` lets a caller tell that from a missing save.
std::optional<QVIO::SaveEntry> QVIO::find_save(std::string_view name, platform::Error* listed) {
  std::vector<SaveEntry> entries;
  const platform::Error result = list_saves(entries);
  if (listed) *listed = result;
  const std::string fileName = with_save_extension(name);
  const std::string shown = shown_name(fileName);
  std::optional<SaveEntry> found;
  for (SaveEntry& entry : entries) {
    if (entry.name != shown) continue;
    found = std::move(entry);
    break;
  }
  // A file named exactly, extension and all, stands for itself, even where another spelling is listed.
  if (found && has_save_extension(name) && found->fileName != fileName && save_exists(fileName)) {
    found->fileName = fileName;
  }
  return found;
}

// The checks run from the most specific message to the most general. Typing just ".qvsav" leaves
// an empty stem and counts as no name. The blank test is limited to valid UTF-8, and other text
// goes on to the character check. Length is measured in bytes with the extension included: "match"
// counts as 11.
std::string QVIO::save_name_error(std::string_view typed) {
  if (typed.empty()) return "error_save_noname";
  const std::string fileName = with_save_extension(typed);
  const std::string stem = shown_name(fileName);
  if (stem.empty()) return "error_save_noname";
  if (platform::is_valid_utf8(stem) && !platform::has_visible_char(stem)) return "error_save_blank";
  if (!platform::is_valid_file_name(stem)) return "error_save_invalidchar";
  if (fileName.size() > platform::File::max_target_name_length(PATH_SAVE())) return "error_save_toolong";
  return {};
}

bool QVIO::is_new_save_name(std::string_view filename) {
  return is_save_file_name(filename) && platform::is_valid_file_name(shown_name(filename));
}

// `out` is cleared first, so after an error it holds an empty path and not one from an earlier
// call.
platform::Error QVIO::save_path(std::string_view filename, std::filesystem::path& out) {
  out.clear();
  if (!is_save_file_name(filename)) return platform::ERR_INVALID_PARAMETER;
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
    // A refused name also replaces the caller's file object, so it cannot go on using a file it
    // had open before.
    out = platform::File();
    return checked;
  }
  return out.open(path, mode);
}

platform::Error QVIO::delete_save(std::string_view filename) {
  std::filesystem::path path;
  if (const platform::Error checked = save_path(filename, path); checked != platform::OK) return checked;
  // A save name is a single plain name, so the parent path is the save folder. Testing it first
  // separates a missing folder from a missing file.
  if (!platform::dir_exists(path.parent_path())) return platform::ERR_FILE_CANT_OPEN;
  return platform::remove_file(path);
}

}  // namespace qv
