// The territory worker with the factions that feed it: records handed over with try-lock, newer
// requests cancelling older ones, stations handing their tiles on, shut-down while the worker is
// busy, and walks over broken neighbour links that must still end (also run under
// ThreadSanitizer).

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/match_hooks.h"
#include "game/match/player.h"
#include "game/match/territory_generator.h"
#include "support/match_fixture.h"
#include "support/worker_gate.h"

namespace {

using qv::QV;
using qv::TerritoryGenerator;
using qvtest::MatchFixture;
using Tiles = std::vector<const qv::QVTile*>;

// Records every boundary the factions show or take off the board.
class BoundaryHooks : public qv::HudHooks {
 public:
  struct Shown {
    int player;
    bool onBoard;
    std::size_t curves;
  };
  std::vector<Shown> shown;
  void update_territory(const qv::Player& player) override {
    shown.push_back({player.get_player_number(), player.territoryShown, player.territoryCurves.size()});
  }
};

class TerritoryFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_shared<BoundaryHooks>();
    hooks = owned.get();
    match.game->set_hud_hooks(std::move(owned));
  }

  qv::CommandStation& station(int playerNum, int x, int y) {
    return static_cast<qv::CommandStation&>(match.place(playerNum, QV::UNIT_COMMAND_STATION, x, y));
  }

  MatchFixture match{14, 14, 2, 7, [](int x, int y) {
                       qvtest::TileTerrain t;
                       t.asteroid = (x == 3 && y == 4) || (x == 3 && y == 8);
                       return t;
                     }};
  BoundaryHooks* hooks = nullptr;
};

TEST_F(TerritoryFlowTest, DestroyedStationHandsItsSharedTilesToTheNextCollector) {
  qv::CommandStation& first = station(0, 3, 3);
  qv::CommandStation& second = station(1, 3, 5);  // two steps away: it claims the shared tiles second
  match.place(0, QV::UNIT_CARGOSHIP, 12, 12);
  EXPECT_EQ(match.tile(3, 4).get_collected_station(), &first);
  EXPECT_EQ(first.incomeOre, 1);
  EXPECT_EQ(second.incomeOre, 1);  // only its own asteroid at (3, 8)
  const std::size_t secondBefore = second.get_actual_collected_tiles().size();
  match.player(0).calc_boundaries();
  ASSERT_TRUE(match.run_until([&] { return match.player(0).territoryShown; }));

  first.damage_unit(50);
  EXPECT_EQ(match.player(0).incomeOre, 0);  // withdrawn when it is beaten
  match.step();
  EXPECT_TRUE(match.player(0).get_command_stations().empty());
  EXPECT_EQ(match.tile(3, 4).get_collected_station(), &second);
  EXPECT_EQ(second.incomeOre, 2);
  EXPECT_EQ(match.player(1).incomeOre, 2);
  EXPECT_GT(second.get_actual_collected_tiles().size(), secondBefore);
  for (const auto& t : match.game->get_arena()->get_arena())
    for (const auto& c : t->get_collectors()) EXPECT_NE(c.station, &first);
  // The loser's boundary leaves the board at once; the winner's grows on the worker.
  EXPECT_FALSE(match.player(0).territoryShown);
  EXPECT_FALSE(match.player(0).territoryMutexOnDeck);
  ASSERT_TRUE(match.run_until([&] { return match.player(1).territoryShown; }));
  EXPECT_EQ(match.player(1).territoryCurves.size(), 1u);
  // Two additions, then the destruction's two removals.
  ASSERT_EQ(match.game->turnStations.size(), 4u);
  EXPECT_FALSE(match.game->turnStations[2].add);
  EXPECT_FALSE(match.game->turnStations[3].add);
  EXPECT_EQ(match.game->turnStations[3].tile, &match.tile(3, 3));
  // The record of the turn pairs the first removal with the addition and keeps the second.
  ASSERT_TRUE(match.pass_turn());
  const qv::Turn_Snapshot record(match.player(0).turns.back());
  EXPECT_EQ(match.player(0).turns.back().size, 29 + 4 * 5);
  ASSERT_EQ(record.stationsToAdd.size(), 1u);
  EXPECT_EQ(record.stationsToAdd[0].player, 1);
  ASSERT_EQ(record.stationsToRemove.size(), 1u);
  EXPECT_EQ(record.stationsToRemove[0].tile->x, 3);
  EXPECT_EQ(record.stationsToRemove[0].tile->y, 3);
}

TEST_F(TerritoryFlowTest, NewerRequestsCancelOlderOnesWhoseCurvesAreNeverShown) {
  station(0, 3, 3);
  qv::Player& faction = match.player(0);
  faction.calc_boundaries();
  const auto handedOver = faction.territoryMutexOnDeck;
  match.step();
  ASSERT_EQ(faction.territoryMutex, handedOver);
  // The territory grows by a second patch, and two requests come in one frame.
  station(0, 11, 11);
  faction.calc_boundaries();
  const auto skipped = faction.territoryMutexOnDeck;
  faction.calc_boundaries();
  EXPECT_NE(faction.territoryMutexOnDeck, skipped);
  EXPECT_FALSE(faction.territoryMutex);
  ASSERT_TRUE(match.run_until([&] { return faction.territoryShown; }));
  // The skipped record never reached the worker: its territory is still in it.
  {
    std::lock_guard<std::mutex> guard(skipped->lock);
    EXPECT_TRUE(skipped->territory.has_value());
  }
  // The record that was out was cancelled, and its single patch was never shown.
  match.step(5);
  {
    std::lock_guard<std::mutex> guard(handedOver->lock);
    EXPECT_TRUE(handedOver->cancelled);
  }
  ASSERT_FALSE(hooks->shown.empty());
  for (const auto& s : hooks->shown) EXPECT_EQ(s.curves, 2u);
}

TEST_F(TerritoryFlowTest, LosingEveryStationTakesTheBoundaryOff) {
  qv::CommandStation& only = station(0, 6, 6);
  match.place(1, QV::UNIT_NIGHTHAWK, 13, 13);
  match.player(0).calc_boundaries();
  ASSERT_TRUE(match.run_until([&] { return match.player(0).territoryShown; }));
  only.damage_unit(50);
  match.step();
  EXPECT_FALSE(match.player(0).territoryShown);
  ASSERT_FALSE(hooks->shown.empty());
  EXPECT_FALSE(hooks->shown.back().onBoard);
  match.step(10);
  EXPECT_FALSE(match.player(0).territoryShown);
}

// The last station goes while a record of its territory still waits for the worker: that record
// never reaches the worker, and no boundary of the lost territory comes back later.
TEST_F(TerritoryFlowTest, StationLostBeforeItsRecordIsTakenLeavesNoBoundary) {
  qv::CommandStation& only = station(0, 6, 6);
  match.place(0, QV::UNIT_CARGOSHIP, 13, 13);
  match.place(1, QV::UNIT_NIGHTHAWK, 0, 13);
  qv::Player& faction = match.player(0);
  faction.calc_boundaries();
  ASSERT_TRUE(faction.territoryMutexOnDeck);
  faction.remove_unit(only);
  EXPECT_FALSE(faction.territoryMutexOnDeck);
  for (int i = 0; i < 10; ++i) {
    match.join_workers();
    match.step();
  }
  EXPECT_FALSE(faction.territoryShown);
  EXPECT_FALSE(faction.territoryMutex);
  for (const auto& s : hooks->shown) EXPECT_FALSE(s.onBoard && s.player == 0);
}

// A busy worker: the non-blocking shut-down cancels what waits and reports true only once the
// worker has left; nothing waiting is worked on after that.
TEST(TerritoryWorkerTest, ShutDownPollCancelsWaitingRecordsAndJoins) {
  auto arena = qvtest::make_arena(64, 64);
  Tiles all;
  for (const auto& t : arena->get_arena()) all.push_back(t.get());
  TerritoryGenerator worker;
  std::vector<std::shared_ptr<qv::TerritoryCurveTrac>> records;
  for (int i = 0; i < 6; ++i) {
    records.push_back(std::make_shared<qv::TerritoryCurveTrac>(all));
    while (!worker.add_task(records.back())) {
    }
  }
  bool finished = false;
  while (!finished) finished = worker.poll_finish();
  EXPECT_FALSE(worker.thread_active());
  for (const auto& r : records) {
    std::lock_guard<std::mutex> guard(r->lock);
    if (r->boundaryCurves) {
      EXPECT_EQ(r->boundaryCurves->size(), 1u);
    } else {
      EXPECT_TRUE(r->cancelled);
    }
  }
  // The worker starts again for the next record.
  auto next = std::make_shared<qv::TerritoryCurveTrac>(Tiles{all[0]});
  ASSERT_TRUE(worker.add_task(next));
  worker.finish_and_block();
  std::lock_guard<std::mutex> guard(next->lock);
  EXPECT_TRUE(next->boundaryCurves.has_value() || next->cancelled);
}

// The match is left while the worker is held at work on the first of three records: the worker is
// let go only once the shut-down has cancelled the records still waiting; it finishes the one it
// had and never starts the others. Rounds 0 to 3 shut the match down before it is freed; in rounds
// 4 and 5 the match root is freed with its worker busy (at the end of a frame, as a change of scene
// frees it, or at once) and must stop the worker itself before its board goes.
TEST(TerritoryWorkerTest, MatchLeftWhileTheWorkerIsBusy) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    auto match = std::make_unique<MatchFixture>(64, 64, 2);
    Tiles all;
    for (const auto& t : match->game->get_arena()->get_arena()) all.push_back(t.get());
    std::vector<std::shared_ptr<qv::TerritoryCurveTrac>> records;
    for (int i = 0; i < 3; ++i) records.push_back(std::make_shared<qv::TerritoryCurveTrac>(all));
    auto cancelled = [](qv::TerritoryCurveTrac& record) {
      std::lock_guard<std::mutex> guard(record.lock);
      return record.cancelled;
    };
    qvtest::WorkerGate gate;
    std::atomic<int> started{0};
    qv::TerritoryGenerator& worker = match->game->TERRITORY_GEN;
    worker.recordStartedHook = [&](qv::TerritoryCurveTrac&) {
      ++started;
      gate.hold_until([&] { return cancelled(*records[1]); });
    };
    for (const auto& record : records)
      while (!worker.add_task(record)) {
      }
    ASSERT_TRUE(gate.wait_reached());
    // In the middle of its list: the first record taken and not done, the others waiting.
    EXPECT_TRUE(worker.thread_active());
    EXPECT_EQ(started.load(), 1);
    for (const auto& record : records) {
      std::lock_guard<std::mutex> guard(record->lock);
      EXPECT_FALSE(record->boundaryCurves.has_value());
      EXPECT_FALSE(record->cancelled);
    }
    // The shut-down poll never reports a busy worker finished.
    if (round % 2 == 0) {
      EXPECT_FALSE(match->game->finish_threads());
    }
    if (round == 4) {
      match->game->queue_free();
      match->step();
    } else if (round == 5) {
      match->tree.get_root()->remove_child(match->game).reset();
    }
    EXPECT_EQ(match->tree.get_root()->get_node("Game") == nullptr, round >= 4);
    match.reset();  // rounds 0 to 3: the fixture's shut-down cancels and joins the worker first
    EXPECT_FALSE(gate.gave_up());
    EXPECT_EQ(started.load(), 1);
    {
      std::lock_guard<std::mutex> guard(records[0]->lock);
      ASSERT_TRUE(records[0]->boundaryCurves.has_value());
      EXPECT_EQ(records[0]->boundaryCurves->size(), 1u);  // the whole board has one boundary
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
      std::lock_guard<std::mutex> guard(records[i]->lock);
      EXPECT_TRUE(records[i]->cancelled) << i;
      EXPECT_FALSE(records[i]->boundaryCurves.has_value()) << i;
      EXPECT_TRUE(records[i]->territory.has_value()) << i;  // never worked on
    }
  }
}

// Tiles whose neighbour links contradict each other (no board makes them): every walk still ends,
// within six steps a tile, on the worker too, so a join can never hang on it.
TEST(TerritoryWorkerTest, WalksOverBrokenLinksEnd) {
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    const int n = 2 + static_cast<int>(rng() % 12);
    std::vector<std::unique_ptr<qv::QVTile>> tiles;
    for (int i = 0; i < n + 3; ++i) tiles.push_back(std::make_unique<qv::QVTile>(i % 5, i / 5, 2));
    for (auto& tile : tiles) {
      std::array<qv::QVTile*, qv::QVTile::DIRECTIONS> full{};
      for (auto& slot : full) {
        const unsigned pick = rng() % (tiles.size() + 2);
        slot = pick < tiles.size() ? tiles[pick].get() : nullptr;
      }
      tile->set_surrounding(full);
    }
    Tiles territory;
    for (int i = 0; i < n; ++i) territory.push_back(tiles[static_cast<std::size_t>(rng() % n)].get());
    const auto boundaries = TerritoryGenerator::create_boundaries(territory);
    for (const auto& b : boundaries) EXPECT_LE(b.size(), static_cast<std::size_t>(6 * (n + 1)));
    const auto curves = TerritoryGenerator::create_boundary_curves(boundaries);
    EXPECT_EQ(curves.size(), boundaries.size());
    if (round % 20 == 0) {
      TerritoryGenerator worker;
      auto record = std::make_shared<qv::TerritoryCurveTrac>(territory);
      ASSERT_TRUE(worker.add_task(record));
      for (bool done = false; !done;) {
        std::lock_guard<std::mutex> guard(record->lock);
        done = record->boundaryCurves.has_value();
      }
      worker.finish_and_block();
    }
  }
}

}  // namespace
