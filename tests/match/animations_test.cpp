// The animations in a unit's slot: the attacker's turn toward its target, and the destruction
// with its flare, blast, trails and sounds as the match asks its effects for them.

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/foundation/qv.h"
#include "game/foundation/qv_math.h"
#include "game/match/animations/attack.h"
#include "game/match/animations/destroy_unit.h"
#include "game/match/game.h"
#include "game/match/match_hooks.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

double heading_error(const qv::Unit& unit, const glm::vec3& face, const qv::Unit& target) {
  const glm::vec3 f = unit.to_global(face) - unit.position;
  const glm::vec3 to = target.position - unit.position;
  const glm::vec2 a = glm::normalize(glm::vec2(f.x, f.z));
  const glm::vec2 b = glm::normalize(glm::vec2(to.x, to.z));
  return std::acos(std::clamp(static_cast<double>(glm::dot(a, b)), -1.0, 1.0));
}

// Whatever the face vector and whichever side the target is on, the turn ends with the weapon on
// the target; a half turn takes 2/3 s.
TEST(AttackTurnTest, TurnEndsWithTheWeaponOnTheTarget) {
  const glm::vec3 faces[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0.6f, 0, 0.8f}};
  const double offsets[] = {std::numbers::pi / 2, -std::numbers::pi / 2, 2.5, -2.0, 0.01};
  for (const glm::vec3& face : faces) {
    for (double offset : offsets) {
      MatchFixture match(8, 8, 2);
      qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
      qv::Unit& defender = match.place(1, QV::UNIT_NIGHTHAWK, 3, 4);
      // Point the weapon at the target, then turn it away by the offset.
      const glm::vec3 to = defender.position - attacker.position;
      const float aim = std::atan2(to.x, to.z) - std::atan2(face.x, face.z);
      attacker.set_yaw(aim + static_cast<float>(offset));
      auto attack = qv::Attack::make(attacker, defender, face, 1, nullptr, false, 0);
      attacker.set_animation(attack);
      int frames = 0;
      while (attack->initRot && frames < 1000) {
        match.step();
        ++frames;
      }
      if (std::abs(offset) < qv::Attack::NO_TURN_ANGLE) {
        EXPECT_EQ(frames, 0);  // close enough: it fires without turning
      } else {
        EXPECT_LT(heading_error(attacker, face, defender), 1e-3) << face.x << "," << face.z << " " << offset;
      }
      attacker.set_animation(nullptr);
      defender.set_animation(nullptr);
    }
  }
  // A half turn: 1.5 pi radians a second.
  MatchFixture match(8, 8, 2);
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  qv::Unit& defender = match.place(1, QV::UNIT_NIGHTHAWK, 3, 4);
  const glm::vec3 to = defender.position - attacker.position;
  attacker.set_yaw(std::atan2(to.x, to.z) + static_cast<float>(std::numbers::pi - 1e-4));
  auto attack = qv::Attack::make(attacker, defender, {0, 0, 1}, 1, nullptr, false, 0);
  attacker.set_animation(attack);
  int frames = 0;
  while (attack->initRot && frames < 1000) {
    match.step();
    ++frames;
  }
  EXPECT_NEAR(frames, 40, 1);
}

// Records what a destruction asks of the effects.
class RecordingEffects : public qv::EffectHooks {
 public:
  bool placeFlares = true;
  qv::destroy_unit_flareblast* flare = nullptr;
  int flares = 0;
  int fades = 0;
  int blasts = 0;
  bool lastSound = false;
  std::optional<glm::vec3> lastOffset;
  std::vector<std::vector<double>> trails;

  bool spawn_flare(qv::destroy_unit_flareblast& animation) override {
    ++flares;
    flare = &animation;
    return placeFlares;
  }
  void fade_flare_sound(qv::destroy_unit_flareblast& /*animation*/) override { ++fades; }
  void spawn_destroy_effects(qv::Unit& /*unit*/, const std::string& /*fx*/, const std::string& /*sound*/,
                             bool playSound, const std::optional<glm::vec3>& fxOffset) override {
    ++blasts;
    lastSound = playSound;
    lastOffset = fxOffset;
  }
  void spawn_flame_trails(qv::Unit& /*unit*/, const std::vector<double>& yaws) override { trails.push_back(yaws); }
};

class DestructionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_shared<RecordingEffects>();
    hooks = owned.get();
    match.game->set_effect_hooks(std::move(owned));
    match.place(0, QV::UNIT_NIGHTHAWK, 2, 2);
    match.place(1, QV::UNIT_CARGOSHIP, 15, 15);
  }

  MatchFixture match{16, 16, 2};
  RecordingEffects* hooks = nullptr;
};

TEST_F(DestructionTest, SeenFlareBlastWaitsForTheFlaresExplosion) {
  qv::Unit& aurora = match.place(1, QV::UNIT_AURORA, 2, 3);
  platform::Weak<qv::Unit> dying(&aurora);
  aurora.damage_unit(50);
  match.step(5);
  ASSERT_EQ(hooks->flares, 1);
  ASSERT_TRUE(dying.is_valid());
  EXPECT_EQ(aurora.get_strength(), 0);
  EXPECT_EQ(match.tile(2, 3).get_unit(), &aurora);
  EXPECT_TRUE(aurora.is_animating());
  EXPECT_EQ(hooks->blasts, 0);
  hooks->flare->spawn_exp();  // the flare's animation reaches the blast
  EXPECT_EQ(hooks->fades, 1);
  EXPECT_EQ(hooks->blasts, 1);
  EXPECT_TRUE(hooks->lastSound);
  EXPECT_EQ(hooks->lastOffset, glm::vec3(0.0f, 0.0f, -4.0f)) << "the blast sits where the flare was";
  EXPECT_FALSE(match.tile(2, 3).is_occupied());
  match.step(2);
  EXPECT_FALSE(dying.is_valid());
  // Two trails at medium detail, one in each half-circle.
  ASSERT_EQ(hooks->trails.size(), 1u);
  ASSERT_EQ(hooks->trails[0].size(), 2u);
  EXPECT_GE(hooks->trails[0][0], 0.0);
  EXPECT_LT(hooks->trails[0][0], 0.82 * std::numbers::pi + 1e-9);
  EXPECT_GE(hooks->trails[0][1], std::numbers::pi);
  EXPECT_LT(hooks->trails[0][1], 1.82 * std::numbers::pi + 1e-9);
}

TEST_F(DestructionTest, UnseenDeathGoesAtOnceWithoutFlareOrSound) {
  qv::Unit& aurora = match.place(1, QV::UNIT_AURORA, 13, 13);
  ASSERT_FALSE(qv::Math::is_near_visible(&match.tile(13, 13), 0));
  aurora.damage_unit(50);
  match.step();
  // Out of the local player's sight nothing of it is drawn or heard: no flare, blast or trails.
  EXPECT_EQ(hooks->flares, 0);
  EXPECT_EQ(hooks->fades, 0);
  EXPECT_EQ(hooks->blasts, 0);
  EXPECT_TRUE(hooks->trails.empty());
  EXPECT_FALSE(match.tile(13, 13).is_occupied());
}

TEST_F(DestructionTest, FlareThatCannotBePlacedBlastsAtOnceAndFadesNothing) {
  hooks->placeFlares = false;
  qv::Unit& station = match.place(1, QV::UNIT_COMMAND_STATION, 2, 4);
  station.damage_unit(50);
  match.step();
  EXPECT_EQ(hooks->flares, 1);
  EXPECT_EQ(hooks->fades, 0);
  EXPECT_EQ(hooks->blasts, 1);
  ASSERT_EQ(hooks->trails.size(), 1u);
  EXPECT_EQ(hooks->trails[0].size(), 2u);
  EXPECT_FALSE(match.tile(2, 4).is_occupied());
}

// A type that dies with a big blast but has no destruction effect shows nothing, and still goes
// from the board and releases the unit that waits for its death.
TEST_F(DestructionTest, BigBlastWithoutAnEffectStillRemovesAndReleases) {
  qv::Unit& thananos = match.place(1, QV::UNIT_THANANOS, 2, 3);
  thananos.destroyFX.clear();
  auto wait = std::make_shared<qv::NullAttack>();
  thananos.damage_unit(50, wait);
  match.step();
  EXPECT_TRUE(wait->is_finished());
  EXPECT_FALSE(match.tile(2, 3).is_occupied());
  EXPECT_EQ(hooks->blasts, 0);
  EXPECT_TRUE(hooks->trails.empty());
}

TEST_F(DestructionTest, LowDetailMakesNoTrails) {
  match.game->particleDetail = qv::Game::QUALITY_LOW;
  match.place(1, QV::UNIT_THANANOS, 2, 3).damage_unit(50);
  match.step();
  EXPECT_EQ(hooks->blasts, 1);
  ASSERT_EQ(hooks->trails.size(), 1u);
  EXPECT_TRUE(hooks->trails[0].empty());
}

}  // namespace
