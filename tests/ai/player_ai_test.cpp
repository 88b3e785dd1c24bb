#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "game/ai/sorting.h"
#include "game/foundation/opts.h"
#include "game/match/unit_table.h"

using qv::QV;
using aitest::AiMatch;

namespace {

std::vector<int> enemy_numbers(qv::Player_AI& ai) {
  std::vector<int> out;
  for (qv::Player* p : ai.choose_enemies()) out.push_back(p->get_player_number());
  return out;
}

TEST(Player_AI, AlliancesByDifficultyAndFactionCount) {
  struct Case {
    int factions;
    bool allied;
    int difficulty;
    std::vector<std::vector<int>> enemies;  // of factions 1 .. factions - 1
  };
  const std::vector<Case> cases{
      {3, false, qv::Opts::AI_EASY, {{0, 2}, {0, 1}}},
      {3, true, qv::Opts::AI_EASY, {{0}, {0}}},
      {5, true, qv::Opts::AI_MEDIUM, {{0, 3, 4}, {0, 3, 4}, {0, 1, 2}, {0, 1, 2}}},
      {5, true, qv::Opts::AI_HARD, {{0}, {0}, {0}, {0}}},
      {7, true, qv::Opts::AI_EASY, {{0, 4, 5, 6}, {0, 4, 5, 6}, {0, 4, 5, 6}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}},
  };
  for (const Case& c : cases) {
    aitest::AiOptions options;
    options.alliedAI = c.allied;
    options.difficulty = c.difficulty;
    AiMatch m(20, 12, c.factions, {}, options);
    for (int i = 1; i < c.factions; ++i) {
      EXPECT_EQ(enemy_numbers(m.ai(i)), c.enemies[static_cast<std::size_t>(i - 1)])
          << c.factions << " factions, faction " << i;
      // The memory holds exactly the enemies.
      EXPECT_EQ(m.memory(i).factions.size(), c.enemies[static_cast<std::size_t>(i - 1)].size());
    }
  }
}

std::shared_ptr<qv::BuildItem> paid(int type) {
  auto item = std::make_shared<qv::BuildItem>(qv::unit_data(type));
  item->dossier.oreCost = 0;
  return item;
}

int ships_of(qv::Player& p) { return static_cast<int>(p.get_units().size()); }

TEST(Player_AI, LaunchedCargoShipTakesUpToAFullLoad) {
  for (const auto& [held, loaded, left] : {std::tuple{2, 2, 0}, std::tuple{9, 4, 5}}) {
    AiMatch m(24, 12, 2);
    m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
    qv::CommandStation& s = m.station(1, 5, 5);
    s.set_build(paid(QV::UNIT_CARGOSHIP));
    s.set_mpa(held);
    qv::AILoadout& loadout = m.ai(1).ai_loadout();
    loadout.add_build(*s.get_build());
    loadout.add_station_mpa(held);
    m.begin_turn(1);
    ASSERT_TRUE(m.run_until([&] { return ships_of(m.player(1)) == 1; }));
    qv::Unit* cargo = m.player(1).get_units().front();
    EXPECT_EQ(cargo->type, QV::UNIT_CARGOSHIP);
    EXPECT_EQ(cargo->get_mpa(), loaded);
    EXPECT_EQ(s.get_mpa(), left);
    EXPECT_EQ(loadout.stationMPA, left);
    EXPECT_EQ(loadout.buildTypes[QV::UNIT_CARGOSHIP], 0);
    EXPECT_EQ(loadout.types[QV::UNIT_CARGOSHIP], 1);
    const auto around = s.get_tile()->get_surrounding();
    EXPECT_NE(std::find(around.begin(), around.end(), cargo->get_tile()), around.end());
    EXPECT_TRUE(m.finish_turn_of(1));
  }
}

TEST(Player_AI, OneStationLaunchesAFrame) {
  AiMatch m(30, 14, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 28, 12);
  qv::CommandStation& a = m.station(1, 4, 4);
  qv::CommandStation& b = m.station(1, 14, 8);
  a.set_build(paid(QV::UNIT_NIGHTHAWK));
  b.set_build(paid(QV::UNIT_GAUMOND));
  m.begin_turn(1);
  ASSERT_TRUE(m.run_until([&] { return ships_of(m.player(1)) > 0; }));
  EXPECT_EQ(ships_of(m.player(1)), 1);
  m.step();
  EXPECT_EQ(ships_of(m.player(1)), 2);
  EXPECT_TRUE(m.finish_turn_of(1));
}

TEST(Player_AI, SurroundedStationKeepsItsShip) {
  AiMatch m(24, 12, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
  qv::CommandStation& s = m.station(1, 6, 6);
  s.set_build(paid(QV::UNIT_NIGHTHAWK));
  for (qv::QVTile* t : s.get_tile()->get_surrounding()) m.place(1, QV::UNIT_CARGOSHIP, t->x, t->y);
  m.begin_turn(1);
  EXPECT_TRUE(m.finish_turn_of(1));
  EXPECT_EQ(m.ai(1).ai_loadout().types[QV::UNIT_NIGHTHAWK], 0);
  ASSERT_NE(s.get_build(), nullptr);
  EXPECT_EQ(s.get_build()->get_type(), QV::UNIT_NIGHTHAWK);
}

TEST(Player_AI, PaidMpaAtAFullStationStaysAtTheFront) {
  AiMatch m(24, 12, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
  qv::CommandStation& s = m.station(1, 6, 6);
  s.set_mpa(10);
  s.set_build(paid(QV::UNIT_MPA));
  m.begin_turn(1);
  EXPECT_TRUE(m.finish_turn_of(1));
  ASSERT_NE(s.get_build(), nullptr);
  EXPECT_EQ(s.get_build()->get_type(), QV::UNIT_MPA);
  EXPECT_EQ(ships_of(m.player(1)), 0);
}

TEST(Player_AI, FactionWithNothingToDoEndsItsTurn) {
  AiMatch m(24, 12, 3);
  m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
  m.place(1, QV::UNIT_COMMAND_STATION, 4, 4);
  m.place(2, QV::UNIT_COMMAND_STATION, 12, 8);
  m.begin_turn(1);
  ASSERT_TRUE(m.finish_turn_of(1));
  EXPECT_EQ(m.game->playerTurn, 2);
  EXPECT_FALSE(m.ai(1).planner_running());
  EXPECT_EQ(m.ai(1).planningSeconds.size(), 1u);
  ASSERT_TRUE(m.finish_turn_of(2));
  EXPECT_EQ(m.game->playerTurn, 0);
}

TEST(Player_AI, DefendsItsStationAgainstANearbyEnemy) {
  AiMatch m(24, 12, 2);
  qv::CommandStation& s = m.station(1, 6, 6);
  qv::Unit& enemy = m.place(0, QV::UNIT_NIGHTHAWK, 9, 6);
  m.begin_turn(1);
  ASSERT_TRUE(m.finish_turn_of(1));
  // The station fired on it (a Nighthawk cannot strike back at a station).
  EXPECT_LT(enemy.get_strength(), enemy.maxStrength);
  EXPECT_EQ(s.get_strength(), s.maxStrength);
}

TEST(Sorting, MergeSortIsSoundWithAnyComparator) {
  // Near values count as equal: not transitive.
  std::vector<double> values;
  for (int i = 0; i < 200; ++i) values.push_back((i * 37 % 101) * 0.0004);
  std::vector<double> sorted = values;
  qv::ai_sort::merge_sort(sorted, [](double a, double b) { return std::abs(a - b) >= 0.001 && a > b; });
  std::vector<double> a = values, b = sorted;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);  // a permutation
  // With a strict weak ordering it is the stable order.
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < 100; ++i) pairs.emplace_back(i % 7, i);
  auto expected = pairs;
  auto byFirst = [](const auto& x, const auto& y) { return x.first < y.first; };
  std::stable_sort(expected.begin(), expected.end(), byFirst);
  qv::ai_sort::merge_sort(pairs, byFirst);
  EXPECT_EQ(pairs, expected);
}

}  // namespace

namespace {

// A Gaumond of faction 1 explores toward an enemy it has not seen: the move that reveals it makes
// the planner plan again in the same turn; on a fully shown board nothing is new.
TEST(Player_AI, MoveThatRevealsAnEnemyMakesThePlannerPlanAgain) {
  for (const bool fullyShown : {false, true}) {
    aitest::AiOptions options;
    options.allVis = fullyShown;
    options.noFog = fullyShown;
    AiMatch m(30, 3, 2, {}, options);  // a corridor: the only way to explore is east
    m.place(1, QV::UNIT_COMMAND_STATION, 1, 1);
    m.place(1, QV::UNIT_GAUMOND, 5, 1);
    qv::Unit& enemy = m.place(0, QV::UNIT_THANANOS, 14, 1);
    ASSERT_EQ(enemy.get_tile()->is_visible(1), fullyShown);
    m.begin_turn(1);
    ASSERT_TRUE(m.finish_turn_of(1));
    if (fullyShown) EXPECT_EQ(m.ai(1).lastPlannerPasses, 1);
    else EXPECT_GE(m.ai(1).lastPlannerPasses, 2);
  }
}

TEST(Player_AI, ComputerFactionFactoryClampsTheDifficulty) {
  AiMatch m(20, 12, 2);
  auto faction = qv::make_computer_faction(*m.game, 1, 3, 7);
  auto* ai = dynamic_cast<qv::Player_AI*>(faction.get());
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->difficulty, qv::Opts::AI_HARD);
  EXPECT_NE(dynamic_cast<qv::AILoadout*>(ai->loadout.get()), nullptr);
}

}  // namespace
