#pragma once

#include <vector>

#include "game/match/animations/unit_animation.h"
#include "platform/core/object.h"

namespace qv {

class QVTile;
class Unit;

// A unit's move: it turns toward its path, then flies the path's curve at SPEED and ends in the
// unit's end_move.
class unit_move : public UnitAnimation {
 public:
  static constexpr double SPEED = 57.0;

  unit_move(Unit& unit, std::vector<QVTile*> path);
  bool update(double delta) override;

  platform::Weak<Unit> unit;
  std::vector<QVTile*> path;
  double length = 0.0;
  double offset = 0.0;
  double ROTSPEED = 1.5;
  bool initRot = true;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double rotPerc = 0.0;
  bool waitFrame = true;
  bool arrived = false;
};

}  // namespace qv
