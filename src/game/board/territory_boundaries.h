#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/board/cyclic_curve.h"
#include "game/board/fog_params.h"
#include "game/match/spatial.h"
#include "platform/render/material.h"

namespace qv {

class Game;

// The factions' territory outlines ("Boundaries" under the board). Each faction has one boundary
// ribbon with its own copy of the boundary material in the faction's colour; the ribbon is
// rebuilt from the faction's boundary curves whenever the territory worker has delivered new
// ones, is on the board (a child of this node) while the faction has territory, and leaves the
// board when its territory is gone. The fog mask goes onto every boundary material.
class TerritoryBoundaries : public Spatial, public FogInitListener {
 public:
  explicit TerritoryBoundaries(Game* game);

  // Follows the factions: a faction whose curves changed gets its ribbon rebuilt, put on the
  // board or taken off it. Once a frame.
  void refresh();

  // The faction's ribbon, on the board or not; null before the faction first had curves.
  CyclicCurve* get_boundary(int playerNum) const;
  bool on_board(int playerNum) const;

  void fog_initialized(const FogMaskParams& fog) override;

 protected:
  void _process(double delta) override;

 private:
  struct Entry {
    CyclicCurve* node = nullptr;
    std::unique_ptr<platform::Node> offBoard;  // holds the ribbon while it is off the board
    std::uint64_t revision = 0;
  };
  Entry& entry(int playerNum);
  void make_boundary(Entry& entry, int playerNum);
  void apply_fog(platform::Material& material, int playerNum) const;

  Game* game_;
  std::vector<Entry> entries_;
  FogMaskParams fog_;
  bool fogReady_ = false;
};

}  // namespace qv
