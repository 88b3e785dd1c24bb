#pragma once

#include <vector>

#include "game/match/animations/unit_animation.h"
#include "platform/core/object.h"
#include "platform/math/curve3d.h"

namespace qv {

class QVTile;
class Unit;

// A unit's move: it turns toward the path's second tile, waits one frame, then flies the path's
// curve at SPEED and ends in the unit's end_move. The unit's tile is the destination already.
class unit_move : public UnitAnimation {
 public:
  static constexpr double SPEED = 57.0;
  static constexpr double NO_TURN_ANGLE = 0.03490705995287546;

  // `path` holds two tiles or more, the unit's start tile first. A hidden move (out of the local
  // player's sight all along) shows no engine effect and plays no sound.
  unit_move(Unit& unit, std::vector<QVTile*> path, bool hidden = false);
  unit_move(Unit& unit, std::vector<QVTile*> path, platform::Curve3D curve, bool hidden = false);
  bool update(double delta) override;

  platform::Weak<Unit> unit;
  std::vector<QVTile*> path;
  platform::Curve3D curve;
  double length = 0.0;
  double offset = 0.0;
  double ROTSPEED = 1.5;
  bool initRot = true;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double rotPerc = 0.0;
  bool waitFrame = true;
  bool engineSound = false;
  bool arrived = false;
  bool hidden = false;

 private:
  void start_engine();
};

}  // namespace qv
