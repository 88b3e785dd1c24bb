#pragma once

#include <memory>
#include <vector>

#include "game/board/fx/effect_scenes.h"
#include "game/match/animations/attack.h"
#include "game/match/match_hooks.h"

namespace qv {

class FlameTrail;
class GravityBomb;
class VisualInstance;

// What the weapon animations share: whether the attack is heard and whether its effects carry the
// fog mask (the attacker is not the local player's).
class WeaponAttack : public Attack {
 public:
  using Attack::Attack;
  bool audible() const;
  bool masked() const;

 protected:
  platform::Node* effects() const;
  FxControl* control() const;
  // Places an effect scene by path at a point under "Effects", masked as asked; the effect placed.
  Spatial* place_effect(const std::string& path, const glm::vec3& at, bool mask);
};

// The Aurora's twin guns: traverse to their targets, fire with muzzle flashes, recoil, return.
class aurora_attack : public WeaponAttack {
 public:
  static constexpr double RECOILSPEED = 1.3;

  aurora_attack(Unit& attackUnit, Unit& defendUnit, const glm::vec3& faceVector, int numberOfShots,
                std::unique_ptr<Spatial> weaponSpawnInstance, bool isCounterAttack = false, int damageReceived = 0);

  bool phy_update(double delta) override;
  bool update(double delta) override;

  double recoilAmount;
  double rotSpeed1 = 1.5, rotSpeed2 = 1.5;
  double rotPerc1 = 0.0, rotPerc2 = 0.0;
  double yaw1 = 0.0, yaw2 = 0.0;
  bool gunRot = true, recoilRot = false, recoilReturn = false;
  double recoilPerc = 0.0;
  bool flashFin = false;
  bool fired = false;
  platform::Weak<Spatial> rootBone, bone1, bone2;
  glm::vec3 rootTrans{0.0f}, trans1{0.0f}, trans2{0.0f};
  platform::Weak<Spatial> root1, root2;
  platform::Weak<FlameTrail> muzzleFlash1, muzzleFlash2;

 private:
  bool usable() const;
  void pose_guns();
  void fire();
};

// The Gaumond's gravity bomb, dropped on the target; the attack ends when the bomb has.
class bomb_attack : public WeaponAttack, public BombWaiter {
 public:
  bomb_attack(Unit& attackUnit, Unit& defendUnit, const glm::vec3& faceVector, int numberOfShots,
              bool isCounterAttack = false, int damageReceived = 0);

  bool update(double delta) override;

  std::unique_ptr<GravityBomb> EXP;
  bool blast = false;
};

// One travelling beam per shot, each delayed a little after the one before.
class laser_attack : public WeaponAttack {
 public:
  struct Beam {
    static constexpr double SPEED = 32.0;
    glm::vec3 origin{0.0f}, dest{0.0f}, norm{0.0f, 1.0f, 0.0f};
    platform::Weak<VisualInstance> mesh;
    double tripLength = 0.0;
    double eta = 0.0;
    double delay = 0.0;
    bool started = false;
    bool setMask = false;
    bool spawnAudio = false;
    // One frame; true when the beam has hit.
    bool update(double delta, laser_attack& owner);
  };

  using WeaponAttack::WeaponAttack;

  bool phy_update(double delta) override;
  bool update(double delta) override;

  std::vector<Beam> shots;
  bool beamsMade = false;
};

// One missile per shot every 0.3 s; the Thananos pitches its model while it fires.
class missile_attack : public WeaponAttack, public MissileWaiter {
 public:
  static constexpr double SHOT_DELAY = 0.3;
  static constexpr double XROT_SPEED = 3.46;

  missile_attack(Unit& attackUnit, Unit& defendUnit, const glm::vec3& faceVector, int numberOfShots,
                 std::unique_ptr<Spatial> weaponSpawnInstance, bool isCounterAttack = false, int damageReceived = 0);

  bool update(double delta) override;

  int shotsFired = 0;
  double nextShot = 0.0;
  bool xRot = true;
  double xRotPerc = 0.0;
  bool mobile = false;
  double pitch = 0.0;  // the weapon spawn's pitch, which the model takes while firing

 private:
  void set_model_pitch(double amount);
};

// The weapon animation of a kind, for the running game's hooks.
std::shared_ptr<Attack> make_weapon_attack(WeaponKind kind, Unit& attacker, Unit& defender, const glm::vec3& faceVector,
                                           int numberOfShots, std::unique_ptr<Spatial> weaponSpawn,
                                           bool isCounterAttack, int damageReceived);

}  // namespace qv
