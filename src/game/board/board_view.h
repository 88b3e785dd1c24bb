#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "game/board/fog_params.h"
#include "game/generation/board_hosts.h"
#include "platform/core/node.h"
#include "platform/render/rendering_server.h"

namespace qv {

class Arena;
class AsteroidControl;
class CameraControl;
class CloudControl;
class FogControl;
class Game;
class GridControl;
class HudState;
class MouseControl;
class Opts;
class StarControl;
class TerritoryBoundaries;

// The board on screen ("BoardView" under the match root). It puts the board's presentation nodes
// in place before the map is generated (under the board: "FogControl", "CloudControl",
// "GridControl", "AsteroidControl", "StarControl", "Boundaries" and "MouseControl"; under the
// root: "CameraControl"), starts the camera and the board input when loading ends, and draws the match
// each frame: every mesh of the match root's and the board's subtrees through the camera, units in
// their factions' colours (each unit material a copy of this match's, carrying the fog mask),
// units of other factions only where the local player sees them.
//
// The board's own nodes get their per-frame and input calls from this node when the board is not
// inside the tree itself.
class BoardView : public platform::Node, public FinishLoadListener, public FogInitListener, public StarsInitListener {
 public:
  // The match root must hold its board already. The fog mask's targets are made with `rendering`
  // (none: a mask without a texture, which shows everything).
  BoardView(Game& game, const Opts& settings, platform::RenderingServer* rendering = nullptr);

  void game_loaded(LevelGenerator& mapGen) override;

  // Submits the frame's meshes and camera for a frame of `size` pixels.
  void draw(platform::RenderingServer& rendering, glm::ivec2 size);
  // How many meshes the last draw submitted.
  int submitted() const { return submitted_; }

  void set_hud(HudState* hud);

  // The fog mask exists: its values go onto the unit materials, the grid and the stars.
  void fog_initialized(const FogMaskParams& fog) override;
  // The stars stand: the dust clouds are painted (the board outside the tree hears it here).
  void stars_initialized(platform::Node* starControl) override;

  CameraControl* camera = nullptr;
  MouseControl* mouse = nullptr;
  GridControl* grid = nullptr;
  AsteroidControl* asteroids = nullptr;
  StarControl* stars = nullptr;
  FogControl* fog = nullptr;
  CloudControl* clouds = nullptr;
  TerritoryBoundaries* boundaries = nullptr;

 protected:
  void _process(double delta) override;
  void _unhandled_input(const platform::InputEvent& event) override;

 private:
  struct Context {
    int playerColor = -1;
  };
  void walk(const platform::Node& node, const glm::mat4& parent, Context context);
  void map_ready();
  bool shows_units_of(int playerNum, const class QVTile* tile) const;
  platform::MaterialRef material_for(const std::string& path, int playerColor);

  Game& game_;
  Arena& arena_;
  platform::RenderingServer* rendering_ = nullptr;
  bool mapReady_ = false;
  int submitted_ = 0;
  std::unordered_map<std::string, platform::MaterialRef> plainMaterials_;
  std::map<std::pair<std::string, int>, platform::MaterialRef> factionMaterials_;
  FogMaskParams fog_;
  bool fogReady_ = false;
};

}  // namespace qv
