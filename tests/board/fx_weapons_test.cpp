// Weapon animations: each plays its weapon between the attacker's turn and the combat, ends the
// attack and resolves the damage exactly once; the Aurora's guns, the gravity bomb, the missiles and
// the laser beams keep their timing.

#include "game/board/fx/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/board/fx/fx_control.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qv::WeaponKind;
// Frame counts are turned into seconds with this constant, so the timing checks hold only while
// one match step advances a sixtieth of a second.
constexpr double FRAME = 1.0 / 60.0;

// The running game's weapons on a hand-built match; counts the damage numbers shown.
class WeaponHooks : public qv::EffectHooks {
 public:
  int pointLosses = 0;
  void spawn_point_loss(const qv::QVTile&, int) override { ++pointLosses; }
  // Forwards to the game's own weapon factory, so an attack started with attack_tile plays the
  // real weapon while this class still counts the point losses. Ownership of the spawn node passes
  // on to the factory.
  std::shared_ptr<qv::Attack> make_attack(WeaponKind kind, qv::Unit& a, qv::Unit& d, const glm::vec3& face, int shots,
                                          std::unique_ptr<qv::Spatial> spawn, bool counter, int damage) override {
    return qv::make_weapon_attack(kind, a, d, face, shots, std::move(spawn), counter, damage);
  }
};

class Weapons : public testing::Test {
 protected:
  Weapons() {
    auto owned = std::make_shared<WeaponHooks>();
    hooks = owned.get();
    match.game->set_effect_hooks(std::move(owned));
    match.game->add_child(std::make_unique<qv::FxControl>());
    match.game->allVis = true;
  }
  // Starts the attacker's attack on the unit at (x, y) and steps until both slots are empty;
  // the frames it took.
  int attack(qv::Unit& attacker, int x, int y) {
    attacker.attack_tile(match.tile(x, y));
    int frames = 0;
    while (frames < 3000) {
      bool any = false;
      for (int p = 0; p < 2; ++p)
        for (qv::Unit* u : match.player(p).get_units()) any = any || u->is_animating();
      if (!any) break;
      match.step();
      ++frames;
    }
    return frames;
  }
  qvtest::MatchFixture match{12, 12, 2};
  WeaponHooks* hooks = nullptr;
};

// Goes through attack_tile, so the weapon is made by the hooks rather than by the test. The later
// tests build the attack object themselves to read its inner state.
TEST_F(Weapons, EveryWeaponEndsItsAttackAndResolvesTheDamageOnce) {
  struct Case {
    int type;
    const char* name;
  };
  for (const Case c : {Case{QV::UNIT_NIGHTHAWK, "laser"}, Case{QV::UNIT_GAUMOND, "bomb"},
                       Case{QV::UNIT_THANANOS, "missiles"}, Case{QV::UNIT_AURORA, "guns"},
                       Case{QV::UNIT_COMMAND_STATION, "station missiles"}}) {
    // Each weapon gets a fresh match, so damage, spent attacks and leftover effects of one case
    // cannot change the next.
    qvtest::MatchFixture m(12, 12, 2);
    auto owned = std::make_shared<WeaponHooks>();
    // Taken before the move empties the owning pointer. It stays valid because the game of this
    // match holds the hooks.
    WeaponHooks* h = owned.get();
    m.game->set_effect_hooks(std::move(owned));
    m.game->add_child(std::make_unique<qv::FxControl>());
    m.game->allVis = true;
    qv::Unit& attacker = m.place(0, c.type, 4, 4);
    // A station at range 2 (it has no counter); ships attack their neighbour.
    platform::Weak<qv::Unit> defender(&m.place(1, QV::UNIT_CARGOSHIP, 4, c.type == QV::UNIT_COMMAND_STATION ? 6 : 5));
    const int before = defender->get_strength();
    attacker.attack_tile(*defender->get_tile());
    ASSERT_TRUE(attacker.is_animating()) << c.name;
    int frames = 0;
    // The defender is waited for as well, since a counter attack would run on its side. The weak
    // pointer is tested first because the unit may be gone after the combat. The cap of 3000
    // frames, 50 seconds, turns an attack that never ends into a failure instead of a hang.
    while ((attacker.is_animating() || (defender && defender->is_animating())) && frames < 3000) {
      m.step();
      ++frames;
    }
    EXPECT_LT(frames, 3000) << c.name << ": the attack ends";
    EXPECT_GT(frames, 5) << c.name << ": the weapon plays";
    EXPECT_EQ(attacker.get_attacks(), 0) << c.name;
    // A destroyed defender counts as strength 0, so its loss satisfies the check below like any
    // other damage.
    const int after = defender ? defender->get_strength() : 0;
    EXPECT_LT(after, before) << c.name;
    // Runs on well past the end of the attack: a second resolution arriving late would lower the
    // strength again.
    m.step(200);
    EXPECT_EQ(defender ? defender->get_strength() : 0, after) << c.name << ": resolved once";
    EXPECT_LE(h->pointLosses, 1) << c.name;
  }
}

TEST_F(Weapons, LaserBeamsLeaveOneAfterAnotherAndTravelAtThirtyTwoUnitsASecond) {
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_CARGOSHIP, 4, 5);
  const glm::vec3 to = defender.position - attacker.position;
  // Yaw 0 looks along +z, hence x before z: a target straight along +z gives 0, one along +x gives
  // pi/2. Facing the target beforehand keeps turning time out of the frame count.
  attacker.set_yaw(std::atan2(to.x, to.z));  // no turn
  auto laser = std::make_shared<qv::laser_attack>(attacker, defender, glm::vec3(0, 0, 1), 2,
                                                  std::make_unique<qv::Spatial>("Spawn"));
  attacker.set_animation(laser);
  attacker.set_physics_process(true);
  // The first update, run by hand, turns the pending shot infos into beams: shots then holds both
  // and shotInfo is empty.
  laser->phy_update(FRAME);
  ASSERT_EQ(laser->shots.size(), 2u);
  EXPECT_TRUE(laser->shotInfo.empty());
  EXPECT_DOUBLE_EQ(laser->shots[1].delay, 0.09);
  const double trip = laser->shots[0].tripLength;
  // The flight is shortened by the time needed for 0.67 units at 32 units a second, about 0.021 s.
  // tripLength is therefore a time, not a distance.
  EXPECT_NEAR(laser->shots[0].eta, trip - 0.67 / 32.0, 1e-9);
  ASSERT_TRUE(laser->shots[0].mesh);
  // The mesh already exists but stays hidden until the beam's turn comes.
  EXPECT_FALSE(laser->shots[0].mesh->is_visible());
  int frames = 0;
  // The attack is over when the last beam lands, so the frames counted here cover the delay of
  // beam 1 plus its flight. The slack of 2.5 frames takes up whole-frame rounding and the update
  // already run by hand.
  while (attacker.is_animating() && frames < 600) {
    match.step();
    ++frames;
  }
  // Beam 1 is shown 0.09 s after beam 0 and flies eta seconds.
  EXPECT_NEAR(frames * FRAME, 0.09 + trip - 0.67 / 32.0, 2.5 * FRAME);
}

TEST_F(Weapons, TheGravityBombLandsOnAStationsFrontOrOnTheShip) {
  for (const int target : {QV::UNIT_COMMAND_STATION, QV::UNIT_NIGHTHAWK}) {
    qvtest::MatchFixture m(12, 12, 2);
    m.game->set_effect_hooks(std::make_shared<WeaponHooks>());
    m.game->add_child(std::make_unique<qv::FxControl>());
    qv::Unit& attacker = m.place(0, QV::UNIT_GAUMOND, 4, 4);
    qv::Unit& defender = m.place(1, target, 4, 5);
    // An oblique yaw tells the station's own front from a fixed world direction. On an unscaled
    // unit, turning an offset of 4 units by 0.7 rad shifts its end by 2 * 4 * sin(0.35), about 2.7
    // units, far beyond the tolerance below.
    defender.set_yaw(0.7f);
    const glm::vec3 to = defender.position - attacker.position;
    attacker.set_yaw(std::atan2(to.x, to.z));  // no turn
    // The test shares ownership, so fin can still be read after the attacker has dropped the
    // attack.
    auto bomb = std::make_shared<qv::bomb_attack>(attacker, defender, glm::vec3(0, 0, 1), 1);
    EXPECT_FALSE(bomb->phyUpdate);
    attacker.set_animation(bomb);
    qv::GravityBomb* placed = nullptr;
    // The bomb is not reachable through the attack here, so it is looked up by type among the
    // game's effects after each step. If none appears within 200 frames the assertion stops the
    // test before the null pointer is used.
    for (int i = 0; i < 200 && !placed; ++i) {
      m.step();
      for (platform::Node* n : m.game->effects->get_children())
        if (auto* b = dynamic_cast<qv::GravityBomb*>(n)) placed = b;
    }
    ASSERT_NE(placed, nullptr);
    const glm::vec3 expected = target == QV::UNIT_COMMAND_STATION ? defender.to_global(glm::vec3(0, 0, -4)) : defender.position;
    EXPECT_LT(glm::distance(placed->position, expected), 1e-4f);
    EXPECT_FALSE(placed->setMask) << "the local player's bomb";
    int frames = 0;
    // fin is set while the attack is still the attacker's animation. The attacker lets go of it
    // only in the following step, which is why one more step is made after the loop.
    while (!bomb->fin && frames < 600) {
      EXPECT_EQ(attacker.get_animation(), bomb) << "the attack waits for the bomb";
      m.step();
      ++frames;
    }
    // The sum is 1.923 s, about 115 frames. Counting starts only after the frame in which the bomb
    // was found, which the tolerance allows for.
    EXPECT_NEAR(frames * FRAME, 0.15 + 1.773427, 4 * FRAME) << "both phases of the bomb";
    m.step();
    EXPECT_NE(attacker.get_animation(), bomb) << "and ends in the next frame";
    m.settle();
  }
}

TEST_F(Weapons, MissilesLeaveEveryThreeTenthsAndTheThananosPitchesBack) {
  // The Nighthawk fires the same four missiles without the pitch, which separates the launch
  // rhythm from the model's movement.
  for (const int type : {QV::UNIT_THANANOS, QV::UNIT_NIGHTHAWK}) {
    qvtest::MatchFixture m(12, 12, 2);
    m.game->set_effect_hooks(std::make_shared<WeaponHooks>());
    m.game->add_child(std::make_unique<qv::FxControl>());
    qv::Unit& attacker = m.place(0, type, 4, 4);
    qv::Unit& defender = m.place(1, QV::UNIT_CARGOSHIP, 4, 5);
    const glm::vec3 to = defender.position - attacker.position;
    attacker.set_yaw(std::atan2(to.x, to.z));
    auto spawn = std::make_unique<qv::Spatial>("Spawn");
    spawn->rotation.x = -0.4f;
    for (int i = 0; i < 4; ++i) spawn->add_child(std::make_unique<qv::Spatial>("Muzzle"));
    auto missiles = std::make_shared<qv::missile_attack>(attacker, defender, glm::vec3(0, 0, 1), 4, std::move(spawn));
    attacker.set_animation(missiles);
    EXPECT_EQ(missiles->xRot, type == QV::UNIT_THANANOS);
    missiles->phy_update(FRAME);
    std::vector<int> launchFrames;
    int arrivedFrame = -1;
    int frames = 0;
    while (attacker.is_animating() && frames < 600) {
      // Read before the step, so a rise marks the launch frame. Two missiles leaving in one frame
      // would add a single entry and fail the count of four.
      const int fired = missiles->shotsFired;
      m.step();
      ++frames;
      if (missiles->shotsFired > fired) launchFrames.push_back(frames);
      if (arrivedFrame < 0 && missiles->shotsHit == 4) arrivedFrame = frames;
    }
    ASSERT_EQ(launchFrames.size(), 4u);
    // The pitch runs at 3.46 per second, so it takes 60 / 3.46 = 17.3 frames, rounded up to 18.
    // The first launch is then due around frame 19, against frame 1 without a pitch.
    const int pitchFrames = type == QV::UNIT_THANANOS ? static_cast<int>(std::ceil(60.0 / 3.46)) : 0;
    EXPECT_NEAR(launchFrames[0], 1 + pitchFrames, 1) << "the first leaves once the pitch is complete";
    // Four missiles have three gaps of 0.3 s between them, 0.9 s or 54 frames in all.
    EXPECT_NEAR((launchFrames[3] - launchFrames[0]) * FRAME, 0.9, 1.5 * FRAME);
    if (type == QV::UNIT_THANANOS) {
      EXPECT_NEAR((frames - arrivedFrame) * FRAME, 1.0 / 3.46, 2 * FRAME) << "the model pitches back";
      EXPECT_EQ(attacker.get_child(0)->get_name(), "Model");
      // Compared exactly: the pitch has to end on zero, not merely close to it.
      EXPECT_EQ(dynamic_cast<qv::Spatial*>(attacker.get_child(0))->rotation, glm::vec3(0.0f));
    } else {
      EXPECT_LE(frames - arrivedFrame, 1) << "ends in the frame it finds every missile arrived";
    }
  }
}

TEST_F(Weapons, AuroraGunsOnTargetFireAtOnceAndAGunWithYawZeroNeverDividesByZero) {
  qv::Unit& attacker = match.place(0, QV::UNIT_AURORA, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_CARGOSHIP, 4, 5);
  const glm::vec3 to = defender.position - attacker.position;
  attacker.set_yaw(std::atan2(to.x, to.z));
  auto spawn = std::make_unique<qv::Spatial>("Spawn");
  for (int i = 0; i < 2; ++i) {
    // The attack expects a gun root for each shot with a barrel beneath it, so the test builds
    // that small tree by hand.
    auto* root = spawn->add_child(std::make_unique<qv::Spatial>("Root" + std::to_string(i)));
    root->add_child(std::make_unique<qv::Spatial>("Barrel"));
  }
  auto guns = std::make_shared<qv::aurora_attack>(attacker, defender, glm::vec3(0, 0, 1), 2, std::move(spawn));
  attacker.set_animation(guns);
  // Fills shotInfo and resolves the gun roots. Only after this call can the targets be
  // overwritten.
  guns->phy_update(FRAME);
  // Put both shots dead ahead of their roots: yaw 0, no traverse.
  ASSERT_EQ(guns->shotInfo.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    auto* root = (i == 0 ? guns->root1 : guns->root2).get();
    guns->shotInfo[static_cast<std::size_t>(i)].dest = root->get_global_position() + attacker.basis_z() * 20.0f;
  }
  // The second update aims again from the changed targets.
  guns->phy_update(FRAME);
  EXPECT_NEAR(guns->yaw1, 0.0, 1e-5);
  EXPECT_EQ(guns->rotSpeed1, 0.0) << "no speed to divide by";
  // With no angle to cover, the turn counts as complete from the start. Deriving the fraction from
  // a speed of 0 would give 0 / 0, a NaN that no comparison with 1 could ever satisfy.
  EXPECT_EQ(guns->rotPerc1, 1.0);
  match.step();
  EXPECT_TRUE(guns->fired) << "fires in the first frame after the turn and the physics step";
  EXPECT_FALSE(std::isnan(guns->rotPerc1) || std::isnan(guns->rotPerc2));
  int frames = 0;
  while (attacker.is_animating() && frames < 600) {
    match.step();
    ++frames;
    ASSERT_FALSE(std::isnan(guns->rotPerc1));
  }
  EXPECT_LT(frames, 600);
  EXPECT_TRUE(guns->flashFin);
  EXPECT_FALSE(guns->muzzleFlash1) << "the animation freed its muzzle flashes";
  // The bone is checked only if the model supplied one. Its rotation must then be back at the
  // value kept in trans1.
  if (auto* bone = guns->bone1.get()) {
    EXPECT_EQ(bone->rotation, guns->trans1);
  }
}

TEST_F(Weapons, AuroraPicksTheFartherShotAlongZForItsFirstGun) {
  qv::Unit& attacker = match.place(0, QV::UNIT_AURORA, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_CARGOSHIP, 4, 5);
  auto spawn = std::make_unique<qv::Spatial>("Spawn");
  for (int i = 0; i < 2; ++i) {
    auto* root = spawn->add_child(std::make_unique<qv::Spatial>("Root"));
    root->position = glm::vec3(0.0f, 1.0f, i == 0 ? 3.0f : -3.0f);
    root->add_child(std::make_unique<qv::Spatial>("Barrel"));
  }
  auto guns = std::make_shared<qv::aurora_attack>(attacker, defender, glm::vec3(0, 0, 1), 2, std::move(spawn));
  attacker.set_animation(guns);
  guns->phy_update(FRAME);
  const float z1 = guns->root1->get_global_position().z;
  // Both targets share x and y and lie 8 units apart in z, so only z can decide which one is the
  // farther.
  const glm::vec3 near(z1 + 1.0f, 0, z1 + 1.0f), far(z1 + 1.0f, 0, z1 + 9.0f);
  // Both orders are tried, so the choice cannot come from the position in the list.
  for (const bool swap : {false, true}) {
    guns->shotInfo[0].dest = swap ? near : far;
    guns->shotInfo[1].dest = swap ? far : near;
    guns->phy_update(FRAME);
    // A w of 0 drops the translation and leaves only the direction in which the root's local +z
    // points.
    const glm::vec3 aim1 = guns->root1->get_global_transform() * glm::vec4(0, 0, 1, 0);
    const glm::vec3 toFar = far - guns->root1->get_global_position();
    // Compared in the ground plane, so the height difference to the target does not matter. A dot
    // product above 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(aim1.x, aim1.z)), glm::normalize(glm::vec2(toFar.x, toFar.z))), 0.999f)
        << "gun root 1 takes the farther shot";
  }
}

}  // namespace
