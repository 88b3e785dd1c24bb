#pragma once

#include <string>

#include "game/match/spatial.h"

namespace qv {

// The image of an enemy unit that a faction remembers on a tile it no longer sees: the unit's mesh
// with its faction's ghost material, where and how the unit stood.
class GhostUnit : public MeshInstance {
 public:
  GhostUnit() : MeshInstance("GhostUnit") {}
  int playerNum = -1;
  int unitType = -1;
};

}  // namespace qv
