/*
 * Turns the name of a saved game into a path and runs a SavedGame on it. Saving gives back one
 * error code, while both loaders give back the object in any case and leave the error inside it.
 */
#include "game/generation/qvio_saves.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "game/generation/save_game.h"

namespace qv {

platform::Error QVIOSaves::save_file(const Game& game, std::string_view filename, const SaveView& view) {
  std::filesystem::path path;
  if (const platform::Error checked = QVIO::save_path(filename, path); checked != platform::OK) return checked;
  if (!QVIO::is_new_save_name(filename)) return platform::ERR_INVALID_PARAMETER;
  SavedGame saved(path, platform::File::WRITE);
  if (const platform::Error opened = saved.get_error(); opened != platform::OK) return opened;
  const platform::Error written = saved.save(game, view);
  const platform::Error closed = saved.close();
  // The file is closed after a failed save too, because close is what discards the unfinished
  // file. The save's own error came first and is the one reported.
  return written != platform::OK ? written : closed;
}

namespace {

// A saved game of the save folder opened for reading; a name that is no plain file name gives an
// object that holds the error.
std::unique_ptr<SavedGame> open_saved_game(std::string_view filename) {
  std::filesystem::path path;
  const platform::Error checked = QVIO::save_path(filename, path);
  auto saved = std::make_unique<SavedGame>(path, platform::File::READ);
  // SavedGame::get_error answers this field before the file's error, so the caller learns that the
  // name was refused, and the loaders return at once without reading.
  if (checked != platform::OK) saved->error = checked;
  return saved;
}

}  // namespace

std::unique_ptr<SavedGame> QVIOSaves::load_header(std::string_view filename) {
  std::unique_ptr<SavedGame> saved = open_saved_game(filename);
  saved->load_header();
  return saved;
}

std::shared_ptr<SavedGame> QVIOSaves::load_file(std::string_view filename) {
  std::shared_ptr<SavedGame> saved = open_saved_game(filename);
  saved->load_game();
  return saved;
}

}  // namespace qv
