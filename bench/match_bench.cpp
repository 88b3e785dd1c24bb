// The match model's heavier steps: a change of turn with 100 units a faction, movement ranges of
// every unit type from every tile of a 64 x 64 board, and the boundary walk of a 500-tile
// territory.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/territory_generator.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

qvtest::TileTerrain mixed_terrain(int x, int y) {
  qvtest::TileTerrain t;
  const int k = (x * 31 + y * 17) % 23;
  t.asteroid = k < 3;
  t.star = k == 5;
  if ((x / 5 + y / 7) % 3 == 0) t.color = QV::ARENA_BLUE;
  return t;
}

// One faction ends its turn (its units checked, its record taken on its worker) and the next starts
// its own (its 100 units reset five a frame), stepped frame by frame.
void BM_EndAndStartOfTurn100Units(benchmark::State& state) {
  MatchFixture match(20, 20, 2);
  for (int i = 0; i < 100; ++i) match.place(0, QV::UNIT_NIGHTHAWK, i % 10, i / 10);
  for (int i = 0; i < 100; ++i) match.place(1, QV::UNIT_NIGHTHAWK, 10 + i % 10, 10 + i / 10);
  qv::Game* game = match.game;
  for (auto _ : state) {
    const int ending = game->playerTurn;
    game->end_turn();
    const bool done = match.run_until([&] {
      return game->playerTurn != ending && match.player(game->playerTurn).startingTurn < 0;
    });
    if (!done) {
      state.SkipWithError("the turn did not change");
      break;
    }
  }
  state.counters["units"] = 100;
}
BENCHMARK(BM_EndAndStartOfTurn100Units)->Unit(benchmark::kMicrosecond);

// Movement ranges of each unit type from every tile of a 64 x 64 board of mixed terrain.
void BM_MovementRangesEveryTypeEveryTile(benchmark::State& state) {
  MatchFixture match(64, 64, 2, 7, mixed_terrain);
  std::vector<qv::Unit*> units;
  for (int type = QV::UNIT_COMMAND_STATION; type <= QV::UNIT_CARGOSHIP; ++type)
    units.push_back(&match.place(0, type, type * 9, 60));
  match.place(1, QV::UNIT_NIGHTHAWK, 32, 32);
  std::vector<qv::QVTile*> board;
  for (const auto& t : match.game->get_arena()->get_arena()) board.push_back(t.get());
  std::vector<qv::QVTile*> range;
  std::size_t tiles = 0;
  for (auto _ : state) {
    for (qv::Unit* unit : units)
      for (qv::QVTile* from : board) tiles += unit->get_movement_range(range, from).size();
  }
  benchmark::DoNotOptimize(tiles);
  state.counters["searches"] = static_cast<double>(units.size() * board.size());
}
BENCHMARK(BM_MovementRangesEveryTypeEveryTile)->Unit(benchmark::kMillisecond);

// The boundary walk and the curves of a compact territory of 500 tiles with a hole.
void BM_BoundaryWalk500Tiles(benchmark::State& state) {
  auto arena = qvtest::make_arena(64, 64);
  const auto blob = qv::Math::get_tile_range(arena->get_tile(32, 32), 14.0);
  std::vector<const qv::QVTile*> territory;
  for (std::size_t i = 8; i < blob.size() && territory.size() < 500; ++i) territory.push_back(blob[i]);
  std::size_t points = 0;
  for (auto _ : state) {
    const auto boundaries = qv::TerritoryGenerator::create_boundaries(territory);
    for (const auto& curve : qv::TerritoryGenerator::create_boundary_curves(boundaries))
      points += static_cast<std::size_t>(curve.get_point_count());
  }
  benchmark::DoNotOptimize(points);
  state.counters["tiles"] = static_cast<double>(territory.size());
}
BENCHMARK(BM_BoundaryWalk500Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace
