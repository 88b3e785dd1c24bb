// Animations that the local player can neither see nor hear play to their end in the frame they
// start, with the same results as when they are watched; what the player sees keeps its speed.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/animations/attack.h"
#include "game/match/game.h"
#include "game/match/match_hooks.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

// Counts what a move or an exchange would show or sound.
struct CountingHooks : qv::EffectHooks {
  int engines = 0;
  int destroyEffects = 0;
  std::shared_ptr<qv::Attack> make_attack(qv::WeaponKind kind, qv::Unit& attacker, qv::Unit& defender,
                                          const glm::vec3& faceVector, int numberOfShots,
                                          std::unique_ptr<qv::Spatial> weaponSpawn, bool isCounterAttack,
                                          int damageReceived) override {
    ++weapons;
    return EffectHooks::make_attack(kind, attacker, defender, faceVector, numberOfShots, std::move(weaponSpawn),
                                   isCounterAttack, damageReceived);
  }
  void spawn_engine_effects(qv::Unit&, bool) override { ++engines; }
  void spawn_destroy_effects(qv::Unit&, const std::string&, const std::string&, bool,
                             const std::optional<glm::vec3>&) override {
    ++destroyEffects;
  }
  int weapons = 0;
};

CountingHooks& counting(MatchFixture& match) {
  auto hooks = std::make_shared<CountingHooks>();
  CountingHooks& ref = *hooks;
  match.game->set_effect_hooks(std::move(hooks));
  return ref;
}

// Frames until the unit's slot is empty (0: it was empty after the frame it started in).
int frames_until_still(MatchFixture& match, const qv::Unit& unit) {
  for (int frame = 1; frame <= 2000; ++frame) {
    match.step();
    if (!unit.is_animating()) return frame;
  }
  return -1;
}

TEST(UnseenPlayTest, MoveOutOfSightEndsInItsFrameAndShowsNothing) {
  MatchFixture match(24, 12, 2);
  CountingHooks& hooks = counting(match);
  match.place(0, QV::UNIT_CARGOSHIP, 1, 1);
  qv::Unit& far = match.place(1, QV::UNIT_NIGHTHAWK, 18, 6);
  far.move_along_path({&match.tile(18, 6), &match.tile(18, 7), &match.tile(18, 8)});
  EXPECT_TRUE(far.is_animating()) << "the move plays after the call that started it";
  match.step();
  EXPECT_FALSE(far.is_animating());
  EXPECT_EQ(far.get_tile(), &match.tile(18, 8));
  EXPECT_EQ(far.position, match.tile(18, 8).get_world_loc_3d());
  EXPECT_EQ(hooks.engines, 0);

  // The same move where the local player's ship sees its end takes the flight's frames.
  qv::Unit& watcher = match.place(0, QV::UNIT_NIGHTHAWK, 17, 10);
  ASSERT_TRUE(match.tile(18, 8).is_visible(0) || qv::Math::is_near_visible(&match.tile(18, 8), 0));
  far.reset_on_turn();
  far.move_along_path({&match.tile(18, 8), &match.tile(18, 7), &match.tile(18, 6)});
  EXPECT_GT(frames_until_still(match, far), 10);
  EXPECT_EQ(hooks.engines, 1);
  (void)watcher;
}

// A local ship's view on a board of 24 x 12, and two neighbouring tiles just outside its sight,
// each next to a tile it sees: the fog's blurred edge shows them and what happens there is heard.
struct EdgeOfSight {
  explicit EdgeOfSight(int players) : match(24, 12, players), hooks(counting(match)) {
    match.place(0, QV::UNIT_CARGOSHIP, 4, 6);
    const auto just_outside = [](const qv::QVTile* t) { return !t->is_visible(0) && qv::Math::is_near_visible(t, 0); };
    for (const auto& t : match.game->get_arena()->get_arena()) {
      if (from || !just_outside(t.get())) continue;
      for (qv::QVTile* n : t->get_surrounding())
        if (!from && just_outside(n)) {
          from = t.get();
          to = n;
        }
    }
  }
  MatchFixture match;
  CountingHooks& hooks;
  qv::QVTile* from = nullptr;
  qv::QVTile* to = nullptr;
};

// A move and an exchange of fire on tiles just outside the local player's sight keep their speed,
// their engines and their weapons.
TEST(UnseenPlayTest, JustOutsideSightPlaysAtItsSpeed) {
  {
    EdgeOfSight edge(2);
    ASSERT_TRUE(edge.from && edge.to);
    qv::Unit& ship = edge.match.place(1, QV::UNIT_NIGHTHAWK, edge.from->x, edge.from->y);
    ship.move_along_path({edge.from, edge.to});
    EXPECT_GT(frames_until_still(edge.match, ship), 10);
    EXPECT_EQ(ship.get_tile(), edge.to);
    EXPECT_EQ(edge.hooks.engines, 1);
  }
  {
    EdgeOfSight edge(3);
    ASSERT_TRUE(edge.from && edge.to);
    qv::Unit& attacker = edge.match.place(1, QV::UNIT_NIGHTHAWK, edge.from->x, edge.from->y);
    qv::Unit& defender = edge.match.place(2, QV::UNIT_NIGHTHAWK, edge.to->x, edge.to->y);
    attacker.attack_tile(*edge.to);
    EXPECT_GT(frames_until_still(edge.match, attacker), 3);
    EXPECT_GT(edge.hooks.weapons, 0);
    EXPECT_LT(defender.get_strength(), defender.maxStrength);
  }
}

TEST(UnseenPlayTest, OnlyTheLocalPlayersViewCounts) {
  struct Case {
    const char* what;
    int owner;
    int watcherX;  // column of a local ship on row 10; -1 for none
    bool allVis;
    bool noFog;
    bool hidden;
  };
  const Case cases[] = {
      {"a computer ship far from every local ship", 1, -1, false, false, true},
      {"a local ship's own move", 0, -1, false, false, false},
      {"beside what a local ship sees", 1, 18, false, false, false},
      {"a board shown whole", 1, -1, true, true, false},
      {"a board without fog", 1, -1, false, true, false},
  };
  for (const Case& c : cases) {
    qvtest::BoardOptions options;
    options.allVis = c.allVis;
    options.noFog = c.noFog;
    MatchFixture match(24, 12, 2, 7, {}, options);
    match.game->allVis = c.allVis;
    match.game->noFog = c.noFog;
    match.place(0, QV::UNIT_CARGOSHIP, 1, 1);
    if (c.watcherX >= 0) match.place(0, QV::UNIT_CARGOSHIP, c.watcherX, 10);
    const std::vector<qv::QVTile*> path{&match.tile(18, 6), &match.tile(18, 7), &match.tile(18, 8)};
    EXPECT_EQ(match.game->unseenPlay.hidden(c.owner, path), c.hidden) << c.what;
  }
}

TEST(UnseenPlayTest, LineOfFireAcrossTheLocalPlayersSightIsSeen) {
  MatchFixture match(24, 16, 3);
  match.place(0, QV::UNIT_CARGOSHIP, 10, 8);
  qv::QVTile& west = match.tile(2, 8);
  qv::QVTile& east = match.tile(20, 8);
  ASSERT_FALSE(qv::Math::is_near_visible(&west, 0));
  ASSERT_FALSE(qv::Math::is_near_visible(&east, 0));
  EXPECT_FALSE(match.game->unseenPlay.hidden_exchange(1, west, east)) << "the shots cross what the player sees";
  EXPECT_TRUE(match.game->unseenPlay.hidden_exchange(1, west, match.tile(2, 12)));
}

// The same exchange, watched or not, leaves the same strengths and the same draws behind.
TEST(UnseenPlayTest, HiddenExchangeEndsInItsFrameWithTheWatchedResult) {
  struct Outcome {
    int attacker = 0;
    int defender = 0;
    int frames = 0;
    unsigned nextDraw = 0;
    int weapons = 0;
  };
  auto play = [](bool watched, int defenderStrength) {
    MatchFixture match(24, 14, 3);
    CountingHooks& hooks = counting(match);
    // The local ship stands either beside the fight or far away; it is placed in both, so the
    // match's draws (headings) are the same.
    match.place(0, QV::UNIT_CARGOSHIP, watched ? 16 : 1, watched ? 7 : 1);
    qv::Unit& attacker = match.place(1, QV::UNIT_NIGHTHAWK, 18, 6);
    qv::Unit& defender = match.place(2, QV::UNIT_NIGHTHAWK, 18, 7);
    defender.set_strength(defenderStrength);
    const platform::Weak<qv::Unit> a(&attacker);
    const platform::Weak<qv::Unit> d(&defender);
    attacker.attack_tile(*defender.get_tile());
    Outcome out;
    for (out.frames = 1; out.frames <= 2000; ++out.frames) {
      match.step();
      const bool still = (!a.get() || !a->is_animating()) && (!d.get() || !d->is_animating());
      if (still) break;
    }
    out.attacker = a.get() ? a->get_strength() : 0;
    out.defender = d.get() ? d->get_strength() : 0;
    out.nextDraw = static_cast<unsigned>(match.game->random.randi());
    out.weapons = hooks.weapons;
    return out;
  };
  for (int strength : {10, 2}) {
    const Outcome seen = play(true, strength);
    const Outcome hidden = play(false, strength);
    EXPECT_EQ(hidden.attacker, seen.attacker) << strength;
    EXPECT_EQ(hidden.defender, seen.defender) << strength;
    EXPECT_EQ(hidden.nextDraw, seen.nextDraw) << strength;
    EXPECT_GT(seen.frames, 3) << strength;
    EXPECT_GT(seen.weapons, 0) << strength;
    // The hidden exchange (strike, answer or destruction) is over after its first frame; the
    // attacker's placeholder is released in the next.
    EXPECT_LE(hidden.frames, 2) << strength;
    EXPECT_EQ(hidden.weapons, 0) << strength;
  }
}

}  // namespace
