#pragma once

#include <memory>
#include <string_view>

#include "game/foundation/qvio.h"
#include "platform/io/error.h"

namespace qv {

class Game;
class SavedGame;
struct SaveView;

// The entry points that save and open the saved games of the save folder (QVIO::PATH_SAVE). They
// make a SavedGame, so they live beside it; the file locations themselves are QVIO's. A class of
// operations without instances.
class QVIOSaves {
 public:
  QVIOSaves() = delete;

  // Writes the match to a saved game in the save folder. The previous file of that name stays whole
  // unless the whole new file was written. Returns the first error on the way, OK when none;
  // ERR_INVALID_PARAMETER for a name saving does not write (QVIO::is_new_save_name).
  static platform::Error save_file(const Game& game, std::string_view filename, const SaveView& view);
  // A saved game in the save folder with its header read (the load menu's preview), whatever the
  // outcome: the caller checks get_error() and closes it.
  static std::unique_ptr<SavedGame> load_header(std::string_view filename);
  // A saved game in the save folder read whole, whatever the outcome: the caller checks get_error(),
  // takes loadedGame and closes it.
  static std::shared_ptr<SavedGame> load_file(std::string_view filename);
};

}  // namespace qv
