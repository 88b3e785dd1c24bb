#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "game/match/animations/unit_animation.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace qv {

class Unit;

// An attack or counter-attack between two units, in the attacker's slot: it turns the attacker
// toward its target, computes where the shots leave and strike, and resolves the combat at its
// end. The weapon animations of the unit types extend it; the base ends as soon as its turn and
// its shots are done.
class Attack : public UnitAnimation {
 public:
  using PLACEHOLDER = NullAttack;

  struct Shot {
    glm::dvec3 origin{0.0};
    glm::dvec3 dest{0.0};
    glm::dvec3 norm{0.0, 1.0, 0.0};
  };

  // Redraws of an aim point that missed the hull, per shot; past it the shot strikes the aim point.
  static constexpr int MAX_AIM_REDRAWS = 64;
  static constexpr double NO_TURN_ANGLE = 0.03490705995287546;

  Attack(Unit& attackUnit, Unit& defendUnit, const glm::dvec3& faceVector, int numberOfShots,
         std::unique_ptr<platform::Node> weaponSpawnInstance, bool isCounterAttack = false,
         int damageReceived = 0);
  ~Attack() override;

  bool update(double delta) override;
  bool phy_update(double delta) override;
  // Frees the weapon spawn and resolves the combat.
  bool finish();

  platform::Weak<Unit> attacker;
  platform::Weak<Unit> defender;
  double ROTSPEED = 1.5;
  bool initRot = true;
  glm::dvec3 startAngle{0.0};
  glm::dvec3 endAngle{0.0};
  double rotPerc = 0.0;
  int numShots = 1;
  std::unique_ptr<platform::Node> shotSpawn;
  std::vector<Shot> shotInfo;
  bool shotsDone = false;
  bool isCounterAttack = false;
  int damageReceived = 0;
  bool randomSpawn = false;

 protected:
  // The base update: the turn; true once it is over.
  bool update_turn(double delta);

 private:
  bool finished_ = false;
};

}  // namespace qv
