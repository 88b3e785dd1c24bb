/*
 * Checks the damage figures of qv::Combat by standing two units on a small board and comparing the
 * computed hits with worked numbers. The fixture builds a new arena for each test, and unit()
 * places units of a chosen strength on it. The first two tests pass true, which makes defence a
 * fixed fraction; the last passes false with a constant in place of the random draw, so no result
 * depends on chance.
 */
#include "game/match/combat.h"

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "support/board_fixture.h"

namespace {

using qv::Combat;
using qv::QV;

// Units standing on tiles of a small board of terrain kinds, outside any match.
class CombatTest : public ::testing::Test {
 protected:
  // Row 0: open space, cloud, cloud asteroid, open asteroid.
  std::unique_ptr<qv::Arena> arena = qvtest::make_arena_from_rows({"." "c" "a" "A", "...."});

  // The strength is set after the dossier values, so the test's number is the one that holds. The
  // caller owns the unit, and the fixture's arena outlives it.
  std::unique_ptr<qv::Unit> unit(int type, int strength, int x, int y = 0) {
    auto u = qv::make_unit(type);
    u->init_from_dossier();
    u->set_strength(strength);
    u->place_on(*arena->get_tile(x, y));
    return u;
  }
};

TEST_F(CombatTest, FirstStrikesFollowTheTableStrengthAndRawDefence) {
  struct Case {
    // x is the defender's column in row 0 and so selects its terrain; the attacker stands on open
    // space at (1, 1).
    int attacker, attackerStrength, defender, defenderStrength, x, expected;
  };
  const Case cases[] = {
      {QV::UNIT_NIGHTHAWK, 10, QV::UNIT_GAUMOND, 10, 0, 8},
      {QV::UNIT_NIGHTHAWK, 5, QV::UNIT_THANANOS, 10, 0, 1},
      {QV::UNIT_AURORA, 7, QV::UNIT_AURORA, 10, 1, 2},            // 2.1 - 0.42 = 1.68
      {QV::UNIT_COMMAND_STATION, 3, QV::UNIT_NIGHTHAWK, 10, 2, 3},  // 8 - 4.8 = 3.2, full value at any strength
      {QV::UNIT_THANANOS, 10, QV::UNIT_COMMAND_STATION, 10, 2, 2},  // no defence against a station
      {QV::UNIT_NIGHTHAWK, 1, QV::UNIT_CARGOSHIP, 10, 2, 10},        // every strike on a cargo ship
      {QV::UNIT_THANANOS, 10, QV::UNIT_NIGHTHAWK, 3, 0, 3},          // clamped to what is left
      {QV::UNIT_GAUMOND, 5, QV::UNIT_THANANOS, 10, 0, 3},            // 2.5 rounds up
  };
  for (const Case& c : cases) {
    auto a = unit(c.attacker, c.attackerStrength, 1, 1);
    auto d = unit(c.defender, c.defenderStrength, c.x);
    EXPECT_EQ(Combat::calc_attack_amount(*a, *d, true), c.expected) << c.attacker << " on " << c.defender;
  }
}

TEST_F(CombatTest, CounterAttacksUseTheirOwnTableAndTheStrengthLeft) {
  auto nighthawk = unit(QV::UNIT_NIGHTHAWK, 6, 0);
  auto gaumond = unit(QV::UNIT_GAUMOND, 10, 0, 1);
  // The first argument is the unit striking back, so its strength of 6 does the scaling: 8 * 0.6 =
  // 4.8.
  EXPECT_EQ(Combat::calc_counter_attack_amount(*nighthawk, *gaumond, true), 5);  // -1 selects 8; 4.8
  auto thananos = unit(QV::UNIT_THANANOS, 10, 1, 1);
  EXPECT_EQ(Combat::calc_counter_attack_amount(*nighthawk, *thananos, true), 0);
  auto aurora = unit(QV::UNIT_AURORA, 10, 0);
  auto nighthawkOpen = unit(QV::UNIT_NIGHTHAWK, 10, 2, 1);
  EXPECT_EQ(Combat::calc_counter_attack_amount(*aurora, *nighthawkOpen, true), 9);
  // The fourth argument takes the place of the aurora's own strength of 10: 9 * 0.4 = 3.6.
  EXPECT_EQ(Combat::calc_counter_attack_amount(*aurora, *nighthawkOpen, true, 4), 4);  // 3.6
  auto station = unit(QV::UNIT_COMMAND_STATION, 10, 3, 1);
  auto cargo = unit(QV::UNIT_CARGOSHIP, 10, 2, 1);
  EXPECT_EQ(Combat::calc_counter_attack_amount(*station, *nighthawkOpen, true), 0);
  EXPECT_EQ(Combat::calc_counter_attack_amount(*cargo, *nighthawkOpen, true), 0);
}

TEST_F(CombatTest, RandomDefenceAbsorbsOrAmplifies) {
  auto thananos = unit(QV::UNIT_THANANOS, 10, 1, 1);
  auto onCloudAsteroid = unit(QV::UNIT_NIGHTHAWK, 10, 2);
  // On a tile with defence 0.6 the low draw absorbs the whole hit, while 0.5 leaves the plain
  // reduction, 8 - 4.8.
  EXPECT_EQ(Combat::calc_attack_amount(*thananos, *onCloudAsteroid, false, [] { return 0.1; }), 0);
  EXPECT_EQ(Combat::calc_attack_amount(*thananos, *onCloudAsteroid, false, [] { return 0.5; }), 3);  // 3.2
  auto gaumond = unit(QV::UNIT_GAUMOND, 10, 1, 1);
  auto onOpen = unit(QV::UNIT_THANANOS, 10, 0);
  // Without defence the same low draw adds half instead: 5 * 1.5 = 7.5.
  EXPECT_EQ(Combat::calc_attack_amount(*gaumond, *onOpen, false, [] { return 0.1; }), 8);  // 7.5
  auto nighthawk = unit(QV::UNIT_NIGHTHAWK, 10, 1, 1);
  auto weak = unit(QV::UNIT_GAUMOND, 9, 0);
  EXPECT_EQ(Combat::calc_attack_amount(*nighthawk, *weak, false, [] { return 0.1; }), 9);  // 12 clamped
}

}  // namespace
