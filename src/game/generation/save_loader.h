#pragma once

#include <memory>
#include <vector>

#include "game/generation/level_generator.h"
#include "game/generation/save_game.h"

namespace qv {

class CommandStation;
class Loader;
class Opts;

// Rebuilds a saved match in a fresh match root from a SavedGame whose load_game succeeded. Nothing
// is generated: the tiles, stars, asteroids, units, ghosts and the computer factions' memories all
// come from the save. Its nine steps run on the main thread, one slice per call of load_step:
//   1 factions, 2 the board, 3 grid blocks, 4 stars, 5 asteroid blocks, 6 units (three a call),
//   7 ghosts (three a call), 8 the computer factions' memories, 9 the end.
// The match goes on with the local faction's turn.
class SaveLoader : public LevelGenerator {
 public:
  static constexpr int UNITS_PER_STEP = 3;
  static constexpr int GHOSTS_PER_STEP = 3;

  // `savedGame` must hold a loaded game. The settings, when given, take the save's allVis, noFog
  // and alliedAI; the music of the tree ("/root/Music"), when there is one, whether the player had
  // stopped the match music.
  SaveLoader(Game& game, std::shared_ptr<SavedGame> savedGame, Opts* settings = nullptr);

  bool load_step(double delta) override;
  bool populate_units_step() override;
  bool populate_ghosts_step();
  void init_ai_manager() override;
  // Nothing to generate: the tiles come from the save.
  Arena::TileList gen_cloud() override { return {}; }

  // Read again once the match stands: the tile under the saved camera position, or the board's
  // first tile when that lies off the board; the camera zoom within 0..1; zoom-to-attacks within 0..2.
  QVTile* camera_tile() const;
  // The saved camera place on the board's plane (height 0).
  glm::vec3 camera_location() const;
  double camera_zoom() const;
  int zoom_to_attacks() const;
  bool grid_visible() const;
  bool quick_info_visible() const;

  std::shared_ptr<SavedGame> sg;
  int totalUnits = 0;
  double unitsLoaded = 0.0;

 private:
  LoadedGame& loaded() const { return *sg->loadedGame; }
  // Puts back the incomes of the stations and factions as saved, once every unit stands.
  void restore_incomes();
  void translate_build_queue(CommandStation& station);
  // The unit type a saved ghost shows.
  int ghost_type(const LoadedGhost& record) const;

  struct SavedIncome {
    CommandStation* station = nullptr;
    int ore = 0;
    int energy = 0;
  };
  std::vector<SavedIncome> savedIncomes_;
  int ghostsPlaced_ = 0;
};

// The loading driver of a saved match: a Loader whose generator is a SaveLoader over `savedGame`,
// with the label "label_reading_save" on the curtain at the start.
std::unique_ptr<Loader> make_save_loader(std::shared_ptr<SavedGame> savedGame, Opts* settings = nullptr);

}  // namespace qv
