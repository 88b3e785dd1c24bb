#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/opts.h"
#include "game/generation/board_hosts.h"
#include "game/generation/loader.h"
#include "game/match/game.h"
#include "game/match/spatial.h"
#include "platform/core/scene_tree.h"

namespace qvtest {

// Stand-ins for the board's presentation nodes, so that a headless build merges real mesh blocks:
// a block control ("GridControl" with one flat hex ring, or "AsteroidControl" with nine small
// rocks of different sizes) and a star control that makes a plain node per star.
class StandInBlockControl : public qv::Spatial, public qv::MeshBlockHost {
 public:
  StandInBlockControl(std::string name, std::vector<std::shared_ptr<const platform::MeshData>> meshes,
                      std::string material);
  std::vector<std::shared_ptr<const platform::MeshData>> get_block_meshes() const override { return meshes_; }
  std::string get_block_material() const override { return material_; }

 private:
  std::vector<std::shared_ptr<const platform::MeshData>> meshes_;
  std::string material_;
};

class StandInStarControl : public qv::Spatial, public qv::StarHost {
 public:
  StandInStarControl() : Spatial("StarControl") {}
  std::unique_ptr<platform::Node> new_star_to_tile(qv::QVTile& tile) override;
};

std::shared_ptr<const platform::MeshData> stand_in_hex_ring();
std::vector<std::shared_ptr<const platform::MeshData>> stand_in_asteroids();

// A new match built headless from a settings record and a seed, as the game builds it: a match root
// with an empty board (with the stand-in presentation nodes unless told otherwise) and the loading
// driver, in a scene tree stepped frame by frame with a fixed delta. Not a game feature: it gives
// tests and benchmarks real generated matches to start from.
class MatchBuilder {
 public:
  static constexpr double DELTA = 1.0 / 60.0;

  // `prepare` may add nodes to the match root (a curtain, listeners) before it enters the tree.
  MatchBuilder(const qv::Opts& settings, unsigned seed, bool boardNodes = true,
               const std::function<void(qv::Game&)>& prepare = {});
  ~MatchBuilder();
  MatchBuilder(const MatchBuilder&) = delete;
  MatchBuilder& operator=(const MatchBuilder&) = delete;

  platform::SceneTree tree;
  qv::Game* game = nullptr;

  // The loading driver until it frees itself at the end of loading; null after.
  qv::Loader* loader() const { return loader_.get(); }
  // The generator while the driver holds it; null after loading.
  qv::LevelGenerator* generator() const;

  // Called once per frame before it runs, with the generator's step number (0 once it is gone).
  std::function<void(int step)> beforeFrame;

  // Steps until the match is loaded and the driver is gone; false when not within maxFrames.
  bool build(int maxFrames = 200000, double delta = DELTA);
  void step(int frames = 1, double delta = DELTA);
  // Steps until `done` holds; false when it still does not after maxFrames.
  bool run_until(const std::function<bool()>& done, int maxFrames = 200000, double delta = DELTA);
  int frames() const { return frames_; }
  bool loaded() const { return game->LOADED && !loader_; }

  // Copies of what the generator reported at its end (kept for after it is gone).
  int addedStars = 0;
  int addedAsteroids = 0;
  std::vector<qv::QVTile*> startPos;

 private:
  platform::Weak<qv::Loader> loader_;
  platform::Weak<qv::Game> gameRef_;
  int frames_ = 0;
};

// A settings record for a new match of a map size with the usual choices.
qv::Opts new_match_settings(int mapSize, int aiDifficulty = qv::Opts::AI_EASY);

}  // namespace qvtest
