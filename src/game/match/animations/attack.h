#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "game/match/animations/unit_animation.h"
#include "game/match/spatial.h"
#include "platform/core/object.h"

namespace qv {

class Unit;

// An attack or counter-attack between two units, in the attacker's slot: it turns the attacker
// toward its target, computes in one physics step where the shots leave the weapon spawn and strike
// the target's hull, and resolves the combat at its end. The weapon animations of the unit types
// extend it; the base ends as soon as its turn and its shots are done.
class Attack : public UnitAnimation {
 public:
  using PLACEHOLDER = NullAttack;

  struct Shot {
    glm::vec3 origin{0.0f};
    glm::vec3 dest{0.0f};
    glm::vec3 norm{0.0f, 1.0f, 0.0f};
  };

  // Aim points drawn for one shot at most; a hull that rays never hit gets its shot at the last
  // aim point drawn.
  static constexpr int MAX_AIM_DRAWS = 32;
  static constexpr double NO_TURN_ANGLE = 0.03490705995287546;

  Attack(Unit& attackUnit, Unit& defendUnit, const glm::vec3& faceVector, int numberOfShots,
         std::unique_ptr<Spatial> weaponSpawnInstance, bool isCounterAttack = false, int damageReceived = 0);
  ~Attack() override;

  // The plain exchange: the turn toward the defender and the combat's resolution, without the shots
  // of a weapon. It plays the weapon kind `Plain`, every attack of a match without effects
  // (headless) and the exchanges nobody sees; the weapons of board/fx derive from it.
  static std::shared_ptr<Attack> make(Unit& attacker, Unit& defender, const glm::vec3& faceVector, int numberOfShots,
                                      std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack, int damageReceived);

  bool update(double delta) override;
  bool phy_update(double delta) override;
  // Frees the weapon spawn and resolves the combat; the result tells whether the attacker's slot
  // may be emptied.
  bool finish();
  // The striking unit leaves the board before the exchange is resolved: the units waiting on it are
  // released and nothing is resolved.
  void abandon();

  platform::Weak<Unit> attacker;
  platform::Weak<Unit> defender;
  double ROTSPEED = 1.5;
  bool initRot = true;
  glm::vec3 startAngle{0.0f};
  glm::vec3 endAngle{0.0f};
  double rotPerc = 0.0;
  int numShots = 1;
  platform::Weak<Spatial> shotSpawn;
  std::vector<Shot> shotInfo;
  bool shotsDone = false;
  bool isCounterAttack = false;
  int damageReceived = 0;
  bool randomSpawn = false;
  // The defender's placeholder, released when the combat is resolved.
  std::shared_ptr<NullAttack> defenderWait;

 protected:
  // The base update: the turn; true once it is over (false in every frame of the turn).
  bool update_turn(double delta);

 private:
  void free_spawn();
  void release_all();
  std::unique_ptr<Spatial> ownedSpawn_;  // kept here when the match has no "Effects" node
  bool resolved_ = false;
};

}  // namespace qv
