#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/error.h"
#include "platform/io/file.h"

namespace qv {

// Where the game keeps its files, and the entry points that open and delete them (saving and
// opening a saved game itself is QVIOSaves', generation/qvio_saves.h). A class of operations without
// instances.
class QVIO {
 public:
  QVIO() = delete;

  // The folder of saved games, inside the per-user data folder.
  static constexpr const char* SAVE_FOLDER = "QVSaves";
  // The settings file, directly in the per-user data folder.
  static constexpr const char* FILE_CONFIG = "qv.cfg";
  // The extension of saved games, without the dot.
  static constexpr const char* SAVE_EXTENSION = "qvsav";

  // The per-user data folder of the game.
  static std::filesystem::path PATH_DATA();
  // PATH_DATA()/QVSaves.
  static std::filesystem::path PATH_SAVE();

  // Creates the data folder and the save folder when they are missing, and removes from both the
  // temporary files of writes that were killed half-way. Failures are not reported here: later
  // saving or loading reports its own error.
  static void init_directories();

  // The settings file. In READ mode: none when the data folder cannot be opened or holds no
  // "qv.cfg"; otherwise the file, which the caller checks with is_open(). In WRITE mode always a
  // file object, open or not; the previous "qv.cfg" is replaced only when the file is closed
  // without an error.
  static std::optional<platform::File> get_config_file(platform::File::Mode mode = platform::File::READ);

  // True when `name` ends with "." and the save extension, in any case ("a.QVSAV" counts, "aqvsav"
  // does not).
  static bool has_save_extension(std::string_view name);
  // `name` with ".qvsav" added unless it already ends with it.
  static std::string with_save_extension(std::string_view name);
  // The name a save is shown under: `fileName` without its extension (in any case).
  static std::string shown_name(std::string_view fileName);

  // The rule for the file names of saved games, one for listing and for opening, previewing,
  // loading and deleting: a plain file name (platform::is_plain_file_name: one name in the save
  // folder that can be shown as text) ending with "." and the extension in any case, whose name
  // without the extension shows at least one visible character. Every file of the save folder
  // that follows it is the player's and is listed; no other is listed or opened. What the player
  // may type as the name of a new save is stricter (save_name_error).
  static bool is_save_file_name(std::string_view fileName);

  struct SaveEntry {
    std::string fileName;     // the real name in the save folder, e.g. "Match.QVSAV"
    std::string name;         // the name shown to the player: fileName without ".qvsav"
    std::int64_t modifiedNs;  // last modification, nanoseconds since 1970-01-01 UTC
  };
  // The saved games in the save folder, newest first (equal times by file name), once the
  // folder's stale temporary files are gone: the regular files whose names follow
  // is_save_file_name. Names that differ only in the case of the extension are one save, listed
  // once: "a.qvsav" and "a.QVSAV" show as the one "a", the file most recently written standing for
  // it (the one the player saved last; at equal times the one spelled ".qvsav"). `out` is replaced;
  // an unopenable folder gives its error and an empty list.
  static platform::Error list_saves(std::vector<SaveEntry>& out);
  // The save that `name` means, typed with or without the extension in any case: the one listed
  // under the same shown name ("a" and "a.QVSAV" find the listed "a.qvsav"), or, for a name given
  // with its extension, the save of exactly that file name when there is one. None when there is
  // no such save or the folder does not open; `listed`, when given, receives the result of listing.
  static std::optional<SaveEntry> find_save(std::string_view name, platform::Error* listed = nullptr);

  // Why a name the player typed cannot be saved under, as the translation key of the message to
  // show; empty when it can. A name is refused when it is empty or no more than the extension
  // (the file would be hidden from the list), shows nothing but blanks (white space and invisible
  // characters), starts or ends with a blank or holds characters no file name may hold, or is too
  // long for the file system once the extension and the writer's temporary name are added.
  static std::string save_name_error(std::string_view typed);

  // Whether a save may be written under `filename`: a save file name whose name without the
  // extension the save window would take (see save_name_error; its length is the file system's
  // to judge). Saving writes no name the player could not have typed.
  static bool is_new_save_name(std::string_view filename);

  // The path of a saved game in the save folder. ERR_INVALID_PARAMETER when `filename` does not
  // follow is_save_file_name, so that no name can reach outside the folder.
  static platform::Error save_path(std::string_view filename, std::filesystem::path& out);
  // Whether the save folder holds a regular file of that name.
  static bool save_exists(std::string_view filename);
  // Opens a saved game in the save folder for reading or writing.
  static platform::Error open_save(std::string_view filename, platform::File::Mode mode, platform::File& out);
  // Removes a saved game from the save folder: ERR_FILE_CANT_OPEN when the folder does not open,
  // else the result of removing (ERR_FILE_NOT_FOUND when there is no such file).
  static platform::Error delete_save(std::string_view filename);
};

}  // namespace qv
