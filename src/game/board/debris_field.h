#pragma once

#include <memory>

#include "game/board/fog_params.h"
#include "game/board/visual_instance.h"
#include "game/match/spatial.h"
#include "platform/render/mesh_data.h"

namespace qv {

class Game;
class Player;

// A map prop of wreckage ("models/props/DebrisField/DebrisField"): its first child ("Debris") is
// the mesh whose material takes the fog mask. It can reveal the board around itself to a
// faction.
class DebrisField : public Spatial, public FogInitListener {
 public:
  DebrisField();

  // The match it belongs to; found as "/root/Game" when not given.
  void set_game(Game* game) { game_ = game; }

  void fog_initialized(const FogMaskParams& fog) override;
  void activate(Player* player);
  // Marks tiles around the field as mapped for the faction: every tile within 6 to 13 steps
  // (drawn once per call) that the faction has not mapped yet, each with a chance of 0.8; never
  // the field's own tile. The local player's marks are painted into the fog mask.
  void reveal_map_area(int playerNum);

  VisualInstance* debris = nullptr;

  // The wreckage: a few small rocks and shards around the origin.
  static std::shared_ptr<platform::MeshData> make_mesh();

 protected:
  void _enter_tree() override;

 private:
  Game* game() const;
  Game* game_ = nullptr;
};

}  // namespace qv
