#include <gtest/gtest.h>

#include <algorithm>

#include "ai/ai_fixture.h"
#include "game/match/unit_table.h"

using qv::QV;
using aitest::AiMatch;

namespace {

// Two computer factions with stations and fleets facing each other, the local player far away.
void populate(AiMatch& m) {
  m.place(0, QV::UNIT_NIGHTHAWK, 1, 1);
  m.station(1, 6, 6);
  m.station(2, 26, 8);
  const int types[] = {QV::UNIT_NIGHTHAWK, QV::UNIT_GAUMOND, QV::UNIT_THANANOS, QV::UNIT_AURORA};
  for (int i = 0; i < 8; ++i) {
    m.place(1, types[i % 4], 10 + i % 4, 3 + i);
    m.place(2, types[(i + 1) % 4], 18 + i % 4, 3 + i);
  }
}

TEST(Player_AI_Threads, CancelledInTheMiddleOfATurnAndJoined) {
  for (int frames : {0, 1, 3, 10, 40}) {
    AiMatch m(32, 16, 3);
    populate(m);
    m.begin_turn(1);
    m.step(frames);
    m.game->finish_threads_and_block();
    EXPECT_FALSE(m.ai(1).ai_thread.joinable()) << frames << " frames";
  }
}

TEST(Player_AI_Threads, LeavingPollsWithoutBlockingUntilThePlannerHasStopped) {
  for (int frames : {1, 5, 20}) {
    AiMatch m(32, 16, 3);
    populate(m);
    m.begin_turn(1);
    m.step(frames);
    ASSERT_TRUE(m.run_until([&] { return m.game->finish_threads(); }, 10000)) << frames << " frames";
    EXPECT_FALSE(m.ai(1).ai_thread.joinable());
  }
}

// The match root is freed in the middle of a computer turn, its workers not stopped first (a
// change of scene that frees the match at a frame's end): the root stops the planner and the
// territory worker itself before it frees any faction (the planner reads the others' units) or the
// board.
TEST(Player_AI_Threads, MatchRootFreedInTheMiddleOfATurnStopsItsWorkers) {
  for (int frames : {0, 1, 3, 10, 40}) {
    SCOPED_TRACE(testing::Message() << frames << " frames");
    AiMatch m(32, 16, 3);
    populate(m);
    m.begin_turn(1);
    m.step(frames);
    const platform::Weak<qv::Game> root(m.game);
    m.game->queue_free();
    m.step();
    EXPECT_FALSE(root.is_valid());
  }
}

TEST(Player_AI_Threads, WholeTurnsOfTwoComputerFactions) {
  AiMatch m(32, 16, 3);
  populate(m);
  m.begin_turn(1);
  for (int turn = 0; turn < 6 && !m.game->FIN; ++turn) {
    const int num = m.game->playerTurn;
    if (num == 0) {
      m.game->end_turn();
      ASSERT_TRUE(m.run_until([&] { return m.game->playerTurn != 0 || m.game->FIN; }));
      continue;
    }
    ASSERT_TRUE(m.finish_turn_of(num)) << "turn " << turn << " of faction " << num;
  }
}

// Single computer turns, the planner thread running beside the main thread.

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

// A faction without a station: only the cargo-ship batch at the end of its turn heals. Its cargo
// ship (2 MPA) flies to a hurt Thananos and heals it whole; a Thananos at full strength leaves the
// cargo ship where it is. The board is mapped and seen but for the far enemy's tile, so that the
// Thananos has nothing to do and stays where it stands.
TEST(Player_AI, LastCargoBatchHealsHurtShipsAndLeavesWholeOnesAlone) {
  for (const int strength : {6, 10}) {
    SCOPED_TRACE(testing::Message() << "Thananos at " << strength);
    AiMatch m(24, 12, 2);
    qv::Unit& enemy = m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
    qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 10, 6);
    thananos.set_strength(strength);
    qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, 4, 6);
    cargo.set_mpa(2);
    m.ai(1).ai_loadout().add_unit_type(QV::UNIT_MPA, 2);
    for (const auto& t : m.game->get_arena()->get_arena()) {
      t->set_mapped(1, true);
      t->set_unit_vis(1, t.get() == enemy.get_tile() ? 0 : 1);
    }
    qv::QVTile* thananosTile = thananos.get_tile();
    qv::QVTile* cargoTile = cargo.get_tile();
    m.begin_turn(1);
    ASSERT_TRUE(m.finish_turn_of(1));
    EXPECT_EQ(thananos.get_tile(), thananosTile);
    EXPECT_EQ(thananos.get_strength(), thananos.maxStrength);
    if (strength < thananos.maxStrength) {
      const auto around = thananosTile->get_surrounding();
      EXPECT_NE(std::find(around.begin(), around.end(), cargo.get_tile()), around.end());
      EXPECT_EQ(cargo.get_mpa(), 0);
      EXPECT_EQ(m.ai(1).ai_loadout().types[QV::UNIT_MPA], 0);
    } else {
      EXPECT_EQ(cargo.get_tile(), cargoTile);
      EXPECT_EQ(cargo.get_mpa(), 2);
      EXPECT_EQ(cargo.get_moves(), 1);
    }
  }
}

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

// Two paid ships at two stations, one boxed in by its own Nighthawks: the free station launches at
// the start of the turn; the other launches after the main loop, once the Nighthawks have gone
// exploring.
TEST(Player_AI, BoxedInStationLaunchesAfterTheMainLoop) {
  AiMatch m(40, 16, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 38, 14);
  qv::CommandStation& open = m.station(1, 4, 3);
  qv::CommandStation& boxed = m.station(1, 14, 9);
  for (qv::QVTile* t : boxed.get_tile()->get_surrounding()) m.place(1, QV::UNIT_NIGHTHAWK, t->x, t->y);
  open.set_build(paid(QV::UNIT_THANANOS));
  boxed.set_build(paid(QV::UNIT_GAUMOND));
  m.ai(1).ai_loadout().add_build(*open.get_build());
  m.ai(1).ai_loadout().add_build(*boxed.get_build());
  const auto count = [&](int type) { return m.ai(1).ai_loadout().types[type]; };
  m.begin_turn(1);
  ASSERT_TRUE(m.run_until([&] { return count(QV::UNIT_THANANOS) == 1; }));
  EXPECT_EQ(count(QV::UNIT_GAUMOND), 0);
  EXPECT_TRUE(m.ai(1).planner_in_loop());
  ASSERT_TRUE(m.finish_turn_of(1));
  EXPECT_EQ(count(QV::UNIT_GAUMOND), 1);
  EXPECT_EQ(m.ai(1).ai_loadout().buildTypes[QV::UNIT_GAUMOND], 0);
}

}  // namespace
