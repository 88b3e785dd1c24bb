// Units acting in a match stepped frame by frame: moves cut before hidden enemies, attacks with
// their counter-attacks and destructions through the animation slots, and a station paying off
// its queue turn by turn.

#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/foundation/dossier.h"
#include "game/foundation/math_combat.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/animations/attack.h"
#include "game/match/animations/unit_animation.h"
#include "game/match/animations/unit_move.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "platform/render/mesh_data.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

bool contains(const std::vector<qv::QVTile*>& tiles, const qv::QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

// The cheapest cost of every tile within the unit's move budget over the tiles it may enter
// (a plain cheapest-route search, to hold the unit's own searches against).
template <typename Enter>
std::map<const qv::QVTile*, double> cheapest_costs(const qv::Unit& unit, Enter may_enter) {
  std::map<const qv::QVTile*, double> best{{unit.get_tile(), 0.0}};
  std::set<std::pair<double, const qv::QVTile*>> open{{0.0, unit.get_tile()}};
  while (!open.empty()) {
    const auto [cost, at] = *open.begin();
    open.erase(open.begin());
    for (qv::QVTile* t : at->get_surrounding()) {
      if (!may_enter(*t)) continue;
      const double c = cost + t->movementCost();
      if (c > unit.moveRange + 1e-11) continue;
      const auto found = best.find(t);
      if (found != best.end() && found->second <= c) continue;
      if (found != best.end()) open.erase({found->second, t});
      best[t] = c;
      open.insert({c, t});
    }
  }
  return best;
}

// What a slot holds, for following an exchange frame by frame.
enum class Slot { Empty, Wait, Attack, Counter, Other };

Slot slot_of(const qv::Unit* unit) {
  if (!unit || !unit->get_animation()) return Slot::Empty;
  const auto& anim = unit->get_animation();
  if (std::dynamic_pointer_cast<qv::NullAttack>(anim)) return Slot::Wait;
  if (auto attack = std::dynamic_pointer_cast<qv::Attack>(anim)) return attack->isCounterAttack ? Slot::Counter : Slot::Attack;
  return Slot::Other;
}

TEST(UnitMoveTest, MoveStopsBeforeAHiddenEnemyAndGetsANewCurve) {
  MatchFixture match(8, 10, 2);
  qv::Unit& mover = match.place(0, QV::UNIT_NIGHTHAWK, 2, 0);
  qv::Unit& hidden = match.place(1, QV::UNIT_NIGHTHAWK, 2, 5);
  qv::Unit& blocker = match.place(0, QV::UNIT_GAUMOND, 3, 0);
  ASSERT_FALSE(match.tile(2, 5).is_visible(0));
  // The range runs through the hidden enemy, not through units the faction sees.
  const auto range = mover.get_movement_range();
  EXPECT_TRUE(contains(range, &match.tile(2, 5)));
  EXPECT_TRUE(contains(range, &match.tile(2, 6)));
  EXPECT_FALSE(contains(range, &match.tile(3, 0)));

  std::vector<qv::QVTile*> path;
  for (int y = 0; y <= 6; ++y) path.push_back(&match.tile(2, y));
  std::vector<glm::vec3> centres;
  for (const qv::QVTile* t : path) centres.push_back(t->get_world_loc_3d());
  mover.move_along_path(path, qv::MathCombat::create_path_curve(centres));
  EXPECT_EQ(mover.get_tile(), &match.tile(2, 4));
  EXPECT_EQ(match.tile(2, 4).get_unit(), &mover);
  EXPECT_FALSE(match.tile(2, 0).is_occupied());
  EXPECT_EQ(mover.get_attacks(), 0);
  EXPECT_EQ(mover.get_moves(), 0);
  auto move = std::dynamic_pointer_cast<qv::unit_move>(mover.get_animation());
  ASSERT_TRUE(move);
  EXPECT_EQ(move->path.size(), 5u);
  EXPECT_EQ(move->curve.get_point_count(), 5);
  EXPECT_EQ(move->curve.get_point_position(4), match.tile(2, 4).get_world_loc_3d());

  ASSERT_TRUE(match.settle());
  EXPECT_EQ(mover.position, match.tile(2, 4).get_world_loc_3d());
  EXPECT_TRUE(match.tile(2, 5).is_visible(0));
  EXPECT_EQ(match.tile(2, 5).get_unit(), &hidden);
  // The sight from the start tile went when the move ended: the faction's counts are those of
  // its two units where they stand.
  std::size_t counts = 0;
  for (const auto& t : match.game->get_arena()->get_arena()) counts += static_cast<std::size_t>(t->get_unit_vis(0));
  EXPECT_EQ(counts, mover.get_visible_range().size() + blocker.get_visible_range().size());
}

TEST(UnitMoveTest, UncutMoveKeepsItsAttackAndItsCurve) {
  MatchFixture match(8, 10, 2);
  qv::Unit& mover = match.place(0, QV::UNIT_NIGHTHAWK, 2, 0);
  match.place(1, QV::UNIT_NIGHTHAWK, 7, 9);
  std::vector<qv::QVTile*> path{&match.tile(2, 0), &match.tile(2, 1), &match.tile(2, 2)};
  mover.move_along_path(path);
  EXPECT_EQ(mover.get_attacks(), 1);
  EXPECT_EQ(mover.get_moves(), 0);
  EXPECT_TRUE(mover.is_animating());
  ASSERT_TRUE(match.settle());
  EXPECT_EQ(mover.position, match.tile(2, 2).get_world_loc_3d());
  // An empty path spends move and attack and leaves the unit where it is.
  qv::Unit& stuck = match.place(0, QV::UNIT_GAUMOND, 5, 5);
  stuck.move_along_path({});
  EXPECT_EQ(stuck.get_tile(), &match.tile(5, 5));
  EXPECT_EQ(stuck.get_attacks(), 0);
  EXPECT_EQ(stuck.get_moves(), 0);
  EXPECT_FALSE(stuck.is_animating());
}

// A heading that is no number or out of all measure (a damaged unit) must not keep a move from
// ending: the unit turns nowhere and flies the path, and so does an attack's turn.
TEST(UnitMoveTest, AMoveEndsWhateverTheUnitsHeading) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const glm::vec3 rotation : {glm::vec3(0.0f, nan, 0.0f), glm::vec3(nan, 0.0f, 0.0f), glm::vec3(0.0f, inf, 0.0f),
                                   glm::vec3(0.0f, -inf, inf), glm::vec3(0.0f, 3.0e38f, 0.0f)}) {
    SCOPED_TRACE(testing::Message() << rotation.x << " " << rotation.y << " " << rotation.z);
    MatchFixture match(8, 10, 2);
    qv::Unit& mover = match.place(0, QV::UNIT_NIGHTHAWK, 2, 0);
    qv::Unit& target = match.place(1, QV::UNIT_NIGHTHAWK, 4, 4);
    mover.rotation = rotation;
    target.rotation = rotation;
    mover.move_along_path({&match.tile(2, 0), &match.tile(2, 1), &match.tile(2, 2)});
    ASSERT_TRUE(match.settle(600)) << "the move ends within ten seconds";
    EXPECT_EQ(mover.get_tile(), &match.tile(2, 2));
    EXPECT_EQ(mover.position, match.tile(2, 2).get_world_loc_3d());
    target.rotation = rotation;
    target.attack_tile(match.tile(2, 2));
    EXPECT_TRUE(match.settle(600)) << "the attack ends within ten seconds";
  }
}

// The movement range is exact: a tile is in it exactly when its cheapest route over enterable tiles
// (free, or holding a unit the mover's faction does not see) costs at most the move budget, also
// when a cheaper route to a tile turns up after the tile was first reached.
TEST(UnitMoveTest, MovementRangeIsTheCheapestRouteWithinTheBudget) {
  std::mt19937 rng(5);
  for (int round = 0; round < 6; ++round) {
    std::vector<qvtest::TileTerrain> terrain(16 * 16);
    for (auto& t : terrain) {
      t.color = rng() % 3 == 0 ? QV::ARENA_BLUE : -1;
      t.asteroid = rng() % 5 == 0;
      t.star = rng() % 9 == 0;
    }
    MatchFixture match(16, 16, 2, 3, [&](int x, int y) { return terrain[static_cast<std::size_t>(x * 16 + y)]; });
    std::vector<qv::Unit*> movers;
    for (int i = 0; i < 24; ++i) {
      const int x = static_cast<int>(rng() % 16);
      const int y = static_cast<int>(rng() % 16);
      if (match.tile(x, y).is_occupied()) continue;
      const int owner = static_cast<int>(rng() % 2);
      qv::Unit& u = match.place(owner, i % 2 ? QV::UNIT_CARGOSHIP : QV::UNIT_THANANOS, x, y);
      if (owner == 0) movers.push_back(&u);
    }
    for (qv::Unit* unit : movers) {
      const auto best = cheapest_costs(*unit, [](const qv::QVTile& t) { return !t.is_occupied() || !t.is_visible(0); });
      std::set<const qv::QVTile*> expected;
      for (const auto& [t, c] : best)
        if (t != unit->get_tile()) expected.insert(t);
      const auto range = unit->get_movement_range();
      const std::set<const qv::QVTile*> got(range.begin(), range.end());
      EXPECT_EQ(got.size(), range.size());  // each tile once
      EXPECT_EQ(got, expected) << "round " << round;
    }
  }
}

// The reach of another faction's unit, as the local player sees it: where it may move (through
// tiles free or unseen by the local player) and what it may strike from there.
TEST(UnitMoveTest, TotalReachIsMovesAndTheStrikesFromThem) {
  MatchFixture match(16, 16, 2, 3, [](int x, int y) {
    qvtest::TileTerrain t;
    t.color = (x + 2 * y) % 5 == 0 ? QV::ARENA_BLUE : -1;
    t.asteroid = (3 * x + y) % 7 == 0;
    return t;
  });
  match.place(0, QV::UNIT_NIGHTHAWK, 6, 6);
  match.place(0, QV::UNIT_GAUMOND, 9, 8);
  match.place(1, QV::UNIT_NIGHTHAWK, 8, 10);
  for (int type : {QV::UNIT_THANANOS, QV::UNIT_AURORA, QV::UNIT_CARGOSHIP}) {
    qv::Unit& unit = match.place(1, type, 8, 8);
    const auto reach = unit.get_total_attack_range();
    const auto best = cheapest_costs(unit, [](const qv::QVTile& t) { return !t.is_occupied() || !t.is_visible(0); });
    std::set<const qv::QVTile*> moves;
    for (const auto& [t, c] : best)
      if (t != unit.get_tile()) moves.insert(t);
    std::set<const qv::QVTile*> strikes;
    std::vector<qv::QVTile*> sources{unit.get_tile()};
    for (const auto* t : moves) sources.push_back(const_cast<qv::QVTile*>(t));
    for (qv::QVTile* source : sources)
      for (qv::QVTile* t : qv::Math::get_tile_range(source, unit.attackRange))
        if (t != unit.get_tile() && !moves.count(t)) strikes.insert(t);
    EXPECT_EQ(std::set<const qv::QVTile*>(reach.moveTiles.begin(), reach.moveTiles.end()), moves) << type;
    EXPECT_EQ(std::set<const qv::QVTile*>(reach.attackTiles.begin(), reach.attackTiles.end()), strikes) << type;
    EXPECT_EQ(reach.moveTiles.size(), moves.size());
    EXPECT_EQ(reach.attackTiles.size(), strikes.size());
    EXPECT_EQ(reach.tiles.size(), moves.size() + strikes.size());
    match.player(1).remove_unit(unit);
    match.step();
  }
}

// Who strikes back, and with which weapon: the Aurora answers a neighbour with its close-range
// weapon and a unit 2 to 4 steps away (on tiles its faction sees) with its main guns.
TEST(CounterAttackTest, RangesAndWeaponsFollowTheRules) {
  struct Case {
    const char* what;
    int defender, attacker, ax, ay, damage;
    bool hideAttacker;
    bool expected;
    std::string spawn;
  };
  const Case cases[] = {
      {"aurora, neighbour", QV::UNIT_AURORA, QV::UNIT_NIGHTHAWK, 5, 4, 3, false, true, "AuroraCounterWeaponSpawn"},
      {"aurora, 2 steps", QV::UNIT_AURORA, QV::UNIT_THANANOS, 5, 3, 3, false, true, "AuroraWeaponSpawn"},
      {"aurora, 4 steps", QV::UNIT_AURORA, QV::UNIT_THANANOS, 5, 1, 3, false, true, "AuroraWeaponSpawn"},
      {"aurora, 5 steps", QV::UNIT_AURORA, QV::UNIT_THANANOS, 5, 0, 3, false, false, ""},
      {"aurora, unseen", QV::UNIT_AURORA, QV::UNIT_THANANOS, 5, 2, 3, true, false, ""},
      {"aurora, lethal", QV::UNIT_AURORA, QV::UNIT_NIGHTHAWK, 5, 4, 10, false, false, ""},
      {"nighthawk, neighbour", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 5, 4, 3, false, true, "NightHawkWeaponSpawn"},
      {"nighthawk, thananos at 3", QV::UNIT_NIGHTHAWK, QV::UNIT_THANANOS, 5, 2, 3, false, false, ""},
      {"gaumond, thananos at 3", QV::UNIT_GAUMOND, QV::UNIT_THANANOS, 5, 2, 3, false, false, ""},
      {"thananos", QV::UNIT_THANANOS, QV::UNIT_THANANOS, 5, 2, 3, false, false, ""},
      {"station", QV::UNIT_COMMAND_STATION, QV::UNIT_NIGHTHAWK, 5, 4, 1, false, false, ""},
      {"cargo ship", QV::UNIT_CARGOSHIP, QV::UNIT_NIGHTHAWK, 5, 4, 1, false, false, ""},
  };
  for (const Case& c : cases) {
    MatchFixture match(11, 11, 2);
    qv::Unit& attacker = match.place(0, c.attacker, c.ax, c.ay);
    qv::Unit& defender = match.place(1, c.defender, 5, 5);
    if (c.hideAttacker) match.tile(c.ax, c.ay).set_unit_vis(1, 0);
    EXPECT_EQ(defender.counter_attack(*attacker.get_tile(), c.damage), c.expected) << c.what;
    if (!c.expected) {
      EXPECT_FALSE(defender.is_animating()) << c.what;
      continue;
    }
    auto counter = std::dynamic_pointer_cast<qv::Attack>(defender.get_animation());
    ASSERT_TRUE(counter) << c.what;
    EXPECT_TRUE(counter->isCounterAttack) << c.what;
    EXPECT_EQ(counter->damageReceived, c.damage) << c.what;
    ASSERT_TRUE(counter->shotSpawn.get()) << c.what;
    EXPECT_EQ(counter->shotSpawn->get_name(), c.spawn) << c.what;
    EXPECT_EQ(slot_of(&attacker), Slot::Wait) << c.what;
    defender.set_animation(nullptr);
    attacker.set_animation(nullptr);
  }
}

class CombatFlowTest : public ::testing::Test {
 protected:
  MatchFixture match{10, 10, 2};

  // Steps until both units are still, recording each frame's pair of slots (repeats dropped).
  std::vector<std::pair<Slot, Slot>> follow(const platform::Weak<qv::Unit>& a, const platform::Weak<qv::Unit>& d) {
    std::vector<std::pair<Slot, Slot>> seen{{slot_of(a.get()), slot_of(d.get())}};
    for (int frame = 0; frame < 2000; ++frame) {
      match.step();
      const std::pair<Slot, Slot> now{slot_of(a.get()), slot_of(d.get())};
      if (now != seen.back()) seen.push_back(now);
      if (now == std::pair{Slot::Empty, Slot::Empty}) break;
    }
    return seen;
  }
};

TEST_F(CombatFlowTest, CounterAttackFollowsTheFirstStrike) {
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_NIGHTHAWK, 4, 5);
  attacker.attack_tile(*defender.get_tile());
  const auto seen = follow(&attacker, &defender);
  const std::vector<std::pair<Slot, Slot>> expected{
      {Slot::Attack, Slot::Wait}, {Slot::Wait, Slot::Counter}, {Slot::Wait, Slot::Empty}, {Slot::Empty, Slot::Empty}};
  EXPECT_EQ(seen, expected);
  // The first strike deals 5 (8 on a lucky draw); the answer is computed from what is left.
  EXPECT_TRUE(defender.get_strength() == 5 || defender.get_strength() == 2) << defender.get_strength();
  EXPECT_LT(attacker.get_strength(), 10);
  EXPECT_EQ(attacker.get_attacks(), 0);
  EXPECT_EQ(attacker.get_moves(), 0);
  EXPECT_EQ(defender.get_attacks(), 1);
}

TEST_F(CombatFlowTest, LethalHitGetsNoAnswerAndTheUnitIsFreedAfterItsFrame) {
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_GAUMOND, 4, 5);
  match.place(1, QV::UNIT_CARGOSHIP, 9, 9);
  defender.set_strength(2);
  platform::Weak<qv::Unit> gone(&defender);
  attacker.attack_tile(*defender.get_tile());
  const auto seen = follow(&attacker, gone);
  // The struck unit plays its destruction in the frame of the strike and is gone at its end; the
  // attacker waits for that and is released in the next.
  const std::vector<std::pair<Slot, Slot>> expected{
      {Slot::Attack, Slot::Wait}, {Slot::Wait, Slot::Empty}, {Slot::Empty, Slot::Empty}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(gone.is_valid());
  EXPECT_FALSE(match.tile(4, 5).is_occupied());
  EXPECT_EQ(match.player(1).unit_count(), 1);
  EXPECT_EQ(match.player(1).loadout->get_total_type(QV::UNIT_GAUMOND), 0);
  EXPECT_EQ(attacker.get_strength(), 10);
  EXPECT_EQ(attacker.get_attacks(), 0);
  EXPECT_TRUE(match.game->is_local_turn());
}

TEST_F(CombatFlowTest, CounterAttackThatBeatsTheAttackerDestroysIt) {
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_NIGHTHAWK, 4, 5);
  match.place(0, QV::UNIT_CARGOSHIP, 0, 0);
  attacker.set_strength(1);
  platform::Weak<qv::Unit> gone(&attacker);
  attacker.attack_tile(*defender.get_tile());
  const auto seen = follow(gone, &defender);
  const std::vector<std::pair<Slot, Slot>> expected{
      {Slot::Attack, Slot::Wait}, {Slot::Wait, Slot::Counter}, {Slot::Other, Slot::Empty}, {Slot::Empty, Slot::Empty}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(gone.is_valid());
  EXPECT_FALSE(match.tile(4, 4).is_occupied());
  EXPECT_EQ(defender.get_strength(), 9);  // 0.5 or 0.75, rounded up to 1
  EXPECT_FALSE(defender.is_animating());
  EXPECT_TRUE(match.game->is_local_turn());
}

TEST_F(CombatFlowTest, StationFiresWithoutTurningAndIsNeverAnswered) {
  qv::Unit& station = match.place(0, QV::UNIT_COMMAND_STATION, 4, 4);
  qv::Unit& aurora = match.place(1, QV::UNIT_AURORA, 4, 5);
  const float yaw = station.get_yaw();
  station.attack_tile(*aurora.get_tile());
  const auto seen = follow(&station, &aurora);
  const std::vector<std::pair<Slot, Slot>> expected{{Slot::Attack, Slot::Wait}, {Slot::Empty, Slot::Empty}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(station.get_yaw(), yaw);
  EXPECT_EQ(station.get_strength(), 10);
  EXPECT_LT(aurora.get_strength(), 10);
}

TEST_F(CombatFlowTest, AttacksOnEmptyOrBusyTargetsAreTurnedAway) {
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_NIGHTHAWK, 4, 5);
  attacker.attack_tile(match.tile(3, 3));
  EXPECT_FALSE(attacker.is_animating());
  auto wait = std::make_shared<qv::NullAttack>();
  defender.set_animation(wait);
  attacker.attack_tile(*defender.get_tile());
  EXPECT_FALSE(attacker.is_animating());
  EXPECT_EQ(attacker.get_attacks(), 1);
  // A placeholder keeps its unit animating until someone releases it.
  match.step(10);
  EXPECT_TRUE(defender.is_animating());
  wait->set_finished(true);
  match.step();
  EXPECT_FALSE(defender.is_animating());
}

// A unit that leaves the board while an exchange is under way (nothing in the rules does that yet,
// but nothing may then wait on the exchange for ever).
TEST_F(CombatFlowTest, UnitLeavingDuringAnExchangeLeavesNobodyWaiting) {
  qv::Unit& attacker = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  qv::Unit& defender = match.place(1, QV::UNIT_NIGHTHAWK, 4, 5);
  match.place(1, QV::UNIT_CARGOSHIP, 9, 9);
  attacker.attack_tile(*defender.get_tile());
  match.player(1).remove_unit(defender);
  ASSERT_TRUE(match.settle());
  EXPECT_EQ(attacker.get_attacks(), 0);
  // The answering unit goes while its counter-attack plays: the first striker is released.
  qv::Unit& other = match.place(1, QV::UNIT_NIGHTHAWK, 5, 4);
  qv::Unit& striker = match.place(0, QV::UNIT_NIGHTHAWK, 5, 3);
  striker.attack_tile(*other.get_tile());
  ASSERT_TRUE(match.run_until([&] { return slot_of(&other) == Slot::Counter; }));
  match.player(1).remove_unit(other);
  ASSERT_TRUE(match.settle());
  EXPECT_FALSE(striker.is_animating());
  EXPECT_EQ(striker.get_strength(), 10);
}

// A faction that counts the calls that let a computer player go on with its next task; whether it
// counts as played by the computer is chosen, so that the local faction can be too (as in headless
// matches, where the planner plays every faction).
class CountingFaction : public qv::Player {
 public:
  CountingFaction(qv::Game* game, int num, bool computer) : Player(game, num, num), computer_(computer) {}
  bool is_computer() const override { return computer_; }
  void exec_next_task() override { ++nextTasks; }
  int nextTasks = 0;

 private:
  bool computer_;
};

// Whatever the outcome of an exchange, the faction in turn is told to go on exactly once when the
// computer plays it (the local faction too), never when a person plays it, and the struck faction
// never.
TEST(ComputerTurnHandBackTest, EveryExchangeHandsTheTurnBackOnce) {
  enum class Event { None, StruckLeaves, AnswerLeaves };
  struct Case {
    const char* what;
    int attackerType, defenderType, attackerStrength;
    Event event;
  };
  const Case cases[] = {
      {"not answered", QV::UNIT_NIGHTHAWK, QV::UNIT_THANANOS, 10, Event::None},
      {"struck unit beaten", QV::UNIT_NIGHTHAWK, QV::UNIT_CARGOSHIP, 10, Event::None},
      {"answered", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 10, Event::None},
      {"answer beats the attacker", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 1, Event::None},
      {"struck unit leaves", QV::UNIT_NIGHTHAWK, QV::UNIT_THANANOS, 10, Event::StruckLeaves},
      {"answering unit leaves", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 10, Event::AnswerLeaves},
  };
  struct Side {
    const char* what;
    int inTurn;
    bool computerPlaysLocal;
    int expected;
  };
  const Side sides[] = {
      {"local faction played by the computer", 0, true, 1},
      {"local faction played in person", 0, false, 0},
      {"computer faction", 1, false, 1},
  };
  for (const Side& side : sides) {
    for (const Case& c : cases) {
      MatchFixture match(10, 10, 2, 7, {}, {}, [&](qv::Game* game, int num) {
        return std::make_unique<CountingFaction>(game, num, num != 0 || side.computerPlaysLocal);
      });
      match.game->playerTurn = side.inTurn;
      const int struckFaction = 1 - side.inTurn;
      qv::Unit& attacker = match.place(side.inTurn, c.attackerType, 4, 4);
      qv::Unit& defender = match.place(struckFaction, c.defenderType, 4, 5);
      match.place(0, QV::UNIT_CARGOSHIP, 0, 0);
      match.place(1, QV::UNIT_CARGOSHIP, 9, 9);
      attacker.set_strength(c.attackerStrength);
      attacker.attack_tile(*defender.get_tile());
      if (c.event == Event::StruckLeaves) match.player(struckFaction).remove_unit(defender);
      if (c.event == Event::AnswerLeaves) {
        ASSERT_TRUE(match.run_until([&] { return slot_of(&defender) == Slot::Counter; })) << c.what;
        match.player(struckFaction).remove_unit(defender);
      }
      ASSERT_TRUE(match.settle()) << side.what << ": " << c.what;
      match.step(3);
      const auto& inTurn = static_cast<CountingFaction&>(match.player(side.inTurn));
      const auto& struck = static_cast<CountingFaction&>(match.player(struckFaction));
      EXPECT_EQ(inTurn.nextTasks, side.expected) << side.what << ": " << c.what;
      EXPECT_EQ(struck.nextTasks, 0) << side.what << ": " << c.what;
    }
  }
}

// Shots land on the struck hull: the attack computes them in one fixed-rate step against the
// defender's model, in world space.
TEST_F(CombatFlowTest, ShotsStrikeTheDefendersHull) {
  qv::Unit& attacker = match.place(0, QV::UNIT_THANANOS, 4, 2);
  qv::Unit& defender = match.place(1, QV::UNIT_CARGOSHIP, 4, 5);
  attacker.attack_tile(*defender.get_tile());
  auto attack = std::dynamic_pointer_cast<qv::Attack>(attacker.get_animation());
  ASSERT_TRUE(attack);
  ASSERT_TRUE(match.run_until([&] { return !attack->shotInfo.empty(); }));
  EXPECT_EQ(static_cast<int>(attack->shotInfo.size()), attacker.numberOfAttackShots);
  for (const auto& shot : attack->shotInfo) {
    EXPECT_LT(glm::distance(glm::vec2(shot.dest.x, shot.dest.z), match.tile(4, 5).worldLoc), qv::QV::TILE_WIDTH);
    EXPECT_GT(glm::distance(shot.origin, shot.dest), 1.0f);
  }
  ASSERT_TRUE(match.settle());
  EXPECT_EQ(match.player(1).unit_count(), 0);  // every strike on a cargo ship deals 10
}

// A hull whose triangles have no area gives the rays nothing to strike: the aim points are redrawn a
// bounded number of times, and the shots go to the last point drawn, on the hull's line.
TEST_F(CombatFlowTest, HullThatRaysCannotStrikeStillEndsTheAttack) {
  qv::Unit& attacker = match.place(0, QV::UNIT_THANANOS, 4, 2);
  qv::Unit& defender = match.place(1, QV::UNIT_CARGOSHIP, 4, 5);
  match.place(1, QV::UNIT_CARGOSHIP, 9, 9);
  auto flat = std::make_shared<platform::MeshData>();
  platform::SurfaceArrays line;
  line.positions = {{-2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
  flat->add_surface(line);
  ASSERT_TRUE(defender.geom);
  defender.geom->mesh = flat;
  attacker.attack_tile(*defender.get_tile());
  auto attack = std::dynamic_pointer_cast<qv::Attack>(attacker.get_animation());
  ASSERT_TRUE(attack);
  ASSERT_TRUE(match.run_until([&] { return !attack->shotInfo.empty(); }, 600));
  EXPECT_EQ(static_cast<int>(attack->shotInfo.size()), attacker.numberOfAttackShots);
  for (const auto& shot : attack->shotInfo)
    EXPECT_LT(glm::distance(glm::vec2(shot.dest.x, shot.dest.z), match.tile(4, 5).worldLoc), 2.5f);
  ASSERT_TRUE(match.settle());
  EXPECT_EQ(match.player(1).unit_count(), 1);
  EXPECT_EQ(attacker.get_attacks(), 0);
}

// The Thananos item of the rules: 120 ore at a station earning 7 ore and 3 energy is paid after
// 9 turns (14 a turn); the station mends 1 strength a turn; the paid ship launches beside it.
TEST(StationEconomyTest, ThananosIsPaidAfterNineTurns) {
  // The 7 asteroids and 3 stars of the station's area, picked on a scratch board of the same size.
  std::set<std::pair<int, int>> asteroids;
  std::set<std::pair<int, int>> stars;
  {
    MatchFixture scratch(12, 12, 2);
    const auto area = qv::Math::get_tile_range(&scratch.tile(5, 5), QV::COMMAND_STATION_RESOURCE_RANGE);
    for (std::size_t i = 1; i <= 10; ++i) (i <= 7 ? asteroids : stars).insert({area[i]->x, area[i]->y});
  }
  MatchFixture match(12, 12, 2, 7, [&](int x, int y) {
    qvtest::TileTerrain t;
    t.asteroid = asteroids.count({x, y}) > 0;
    t.star = stars.count({x, y}) > 0;
    return t;
  });
  auto& station = static_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 5, 5));
  match.place(1, QV::UNIT_NIGHTHAWK, 11, 11);
  EXPECT_EQ(station.incomeOre, 7);
  EXPECT_EQ(station.incomeEnergy, 3);
  EXPECT_EQ(match.player(0).incomeOre, 7);
  station.set_strength(7);
  station.set_build(std::make_shared<qv::BuildItem>(qv::Dossier().get(QV::UNIT_THANANOS).value()));
  EXPECT_EQ(station.get_remaining_build_turns(), 9.0);
  for (int turn = 1; turn <= 9; ++turn) {
    ASSERT_TRUE(match.pass_turn());
    ASSERT_TRUE(match.pass_turn());
    ASSERT_TRUE(match.run_until([&] { return match.player(0).startingTurn < 0; }));
    EXPECT_EQ(station.get_build()->get_ore(), std::max(120 - 14 * turn, 0)) << turn;
    EXPECT_EQ(station.get_strength(), std::min(7 + turn, 10));
  }
  qv::BuildItem* paid = station.get_build();
  ASSERT_NE(paid, nullptr);
  qv::QVTile* beside = station.get_tile()->get_surrounding()[0];
  qv::Unit* ship = paid->launch(*beside, station);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->type, QV::UNIT_THANANOS);
  EXPECT_EQ(beside->get_unit(), ship);
  EXPECT_FALSE(station.is_building());
  EXPECT_EQ(match.player(0).loadout->get_total_type(QV::UNIT_THANANOS), 1);
}

// An enemy ship on one of a station's asteroids stops its ore while it stays there.
TEST(StationEconomyTest, EnemyShipOnAnAsteroidStopsItsOre) {
  MatchFixture match(10, 12, 2, 7, [](int x, int y) {
    qvtest::TileTerrain t;
    t.asteroid = (x == 3 && y == 5);
    return t;
  });
  auto& station = static_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 3, 3));
  qv::Unit& ship = match.place(1, QV::UNIT_NIGHTHAWK, 3, 9);
  ASSERT_EQ(station.incomeOre, 1);
  ship.move_along_path({&match.tile(3, 9), &match.tile(3, 8), &match.tile(3, 7), &match.tile(3, 6), &match.tile(3, 5)});
  EXPECT_EQ(station.incomeOre, 1);  // it counts when the move ends
  ASSERT_TRUE(match.settle());
  EXPECT_EQ(station.incomeOre, 0);
  EXPECT_EQ(match.player(0).incomeOre, 0);
  ship.move_along_path({&match.tile(3, 5), &match.tile(3, 6)});
  EXPECT_EQ(station.incomeOre, 1);  // back as soon as it leaves
  ASSERT_TRUE(match.settle());
  ship.set_moves(1);
  ship.move_along_path({&match.tile(3, 6), &match.tile(3, 5)});
  ASSERT_TRUE(match.settle());
  EXPECT_EQ(station.incomeOre, 0);
  ship.damage_unit(50);
  match.step();
  EXPECT_EQ(station.incomeOre, 1);  // and when it is removed
  EXPECT_EQ(match.player(0).incomeOre, 1);
}

// A computer faction keeps out of what the enemy stations it knows of can strike.
TEST(UnitMoveTest, TerritorySafeRangeLeavesOutWhatKnownStationsStrike) {
  MatchFixture match(14, 14, 2);
  qv::Unit& station = match.place(0, QV::UNIT_COMMAND_STATION, 3, 3);
  qv::Unit& cargo = match.place(1, QV::UNIT_CARGOSHIP, 3, 10);
  const auto range = cargo.get_movement_range();
  const auto safe = cargo.get_territory_safe_movement_range();
  const auto struck = qv::Math::get_attack_tiles(station.get_tile(), station.attackRange, station.minAttackRange);
  ASSERT_LT(safe.size(), range.size());
  for (qv::QVTile* t : range) EXPECT_EQ(contains(safe, t), !contains(struck, t)) << t->x << "," << t->y;
  // Out of sight and unknown, the station does not count.
  auto& hidden = match.tile(3, 6);
  ASSERT_TRUE(hidden.is_collected());
  for (const auto& t : match.game->get_arena()->get_arena()) t->set_unit_vis(1, 0);
  EXPECT_EQ(cargo.get_territory_safe_movement_range().size(), range.size());
}

TEST(StationEconomyTest, PaidMpaWaitsForRoomAtTheStation) {
  MatchFixture match(10, 10, 2, 7, [](int x, int y) {
    qvtest::TileTerrain t;
    t.asteroid = (x == 4 && y == 5);
    return t;
  });
  auto& station = static_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 4, 4));
  match.place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  qv::UnitData mpa = qv::Dossier().get(QV::UNIT_MPA).value();
  mpa.oreCost = 1;
  station.set_build(std::make_shared<qv::BuildItem>(mpa));
  station.set_mpa(10);
  station.reset_on_turn();
  EXPECT_TRUE(station.is_building());
  EXPECT_EQ(station.get_mpa(), 10);
  station.remove_mpa(3);
  station.reset_on_turn();
  EXPECT_FALSE(station.is_building());
  EXPECT_EQ(station.get_mpa(), 8);
}

}  // namespace
