#pragma once

#include <memory>
#include <string>

#include "game/match/animations/unit_animation.h"
#include "platform/core/object.h"

namespace qv {

class Unit;

// The death of a unit: its effect and sound, its removal from its faction and the board, the
// release of the unit waiting for it and the hand-back of the turn to a computer player.
class destroy_unit : public UnitAnimation {
 public:
  destroy_unit(Unit& unit, std::string fx = {}, std::shared_ptr<NullAttack> clearAnimOn = nullptr,
               std::string soundFX = "audio/SFX/Explosion");
  bool update(double delta) override;

  platform::Weak<Unit> unit;
  std::string fx;
  std::shared_ptr<NullAttack> clearAnim;
  std::string sfx;
  bool done = false;
};

// Adds radial flame trails.
class destroy_unit_bigblast : public destroy_unit {
 public:
  destroy_unit_bigblast(Unit& unit, std::string fx, std::shared_ptr<NullAttack> clearAnimOn = nullptr,
                        std::string soundFX = "audio/SFX/ExplosionBig");
  bool update(double delta) override;
  int num_trails = 5;
  std::vector<double> trailYaws;  // the yaw of each trail placed
};

// Adds a screen flare before the blast when the local player sees the tile.
class destroy_unit_flareblast : public destroy_unit_bigblast {
 public:
  destroy_unit_flareblast(Unit& unit, std::string fx, std::shared_ptr<NullAttack> clearAnimOn = nullptr);
  bool update(double delta) override;
  void spawn_exp();
  bool finished = false;
  bool flareSpawned = false;
};

}  // namespace qv
