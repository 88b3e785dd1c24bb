#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/match/animations/unit_animation.h"
#include "platform/core/object.h"

namespace qv {

class Unit;

// The death of a unit whose strength has fallen to 0: its effect and sound, its removal from its
// faction and the board, the release of the unit waiting for the death and the hand-back of the
// turn to a computer player. Ends in its first frame.
class destroy_unit : public UnitAnimation {
 public:
  destroy_unit(Unit& unit, std::string fx = {}, std::shared_ptr<NullAttack> clearAnimOn = nullptr,
               std::string soundFX = "audio/SFX/Explosion");
  static std::shared_ptr<UnitAnimation> make(Unit& unit, const std::string& fx, std::shared_ptr<NullAttack> clearAnim);

  bool update(double delta) override;

  platform::Weak<Unit> unit;
  std::string fx;
  std::shared_ptr<NullAttack> clearAnim;
  std::string sfx;
  // Where the blast sits in the unit's own frame; none puts it on the unit's position.
  std::optional<glm::vec3> fxOffset;

 protected:
  bool blasted_ = false;
};

// Adds flame trails spread round the blast.
class destroy_unit_bigblast : public destroy_unit {
 public:
  destroy_unit_bigblast(Unit& unit, std::string fx, std::shared_ptr<NullAttack> clearAnimOn = nullptr,
                        std::string soundFX = "audio/SFX/ExplosionBig");
  static std::shared_ptr<UnitAnimation> make(Unit& unit, const std::string& fx, std::shared_ptr<NullAttack> clearAnim);

  bool update(double delta) override;
  // The yaw of trail `index`, drawn in its sector.
  void setup_trail(int index);

  int num_trails = 5;
  std::vector<double> trailYaws;
};

// Adds a flare before the blast where the local player sees the dying unit; the blast, removal,
// release and hand-back wait for the flare's explosion.
class destroy_unit_flareblast : public destroy_unit_bigblast {
 public:
  destroy_unit_flareblast(Unit& unit, std::string fx, std::shared_ptr<NullAttack> clearAnimOn = nullptr);
  static std::shared_ptr<UnitAnimation> make(Unit& unit, const std::string& fx, std::shared_ptr<NullAttack> clearAnim);

  bool update(double delta) override;
  void spawn_exp();

  bool finished = false;
  bool flareSpawned = false;
  bool flareShown = false;  // a flare (and its sound) was placed
};

}  // namespace qv
