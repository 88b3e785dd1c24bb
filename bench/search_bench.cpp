// The board searches of Math against their plain list forms on a 64 x 64 board of random clouds,
// stars and asteroids. Each pair runs the same calls; both must give the same tiles.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "game/match/qv_math.h"
#include "support/board_fixture.h"
#include "support/random_board.h"
#include "support/search_reference.h"

namespace {

using qv::Math;
using qv::QVTile;
using TileList = Math::TileList;

constexpr int kSize = 64;
constexpr int kSeer = 0;  // the faction whose sight path_to honours in the unreachable case

// The lists and the named tiles are plain pointers into the arena, so they are valid only while
// the arena lives.
struct Board {
  std::unique_ptr<qv::Arena> arena;
  TileList tiles;
  TileList available;  // the board without the attack areas of three stations
  QVTile* first = nullptr;
  QVTile* last = nullptr;
  QVTile* walledIn = nullptr;  // ringed by units the seer sees
};

// The board is built on the first call and then shared by every benchmark. The fixed seed gives
// each run the same board, and the shared tiles let results be compared by pointer.
const Board& board() {
  static const Board b = [] {
    Board b;
    std::mt19937 rng(1234);
    qvtest::RandomBoardSpec spec;
    spec.width = kSize;
    spec.height = kSize;
    spec.occupied = 0.0;
    spec.seen = 0.0;
    b.arena = qvtest::make_random_arena(rng, spec);
    for (const auto& t : b.arena->get_arena()) b.tiles.push_back(t.get());
    b.first = b.arena->get_tile(0, 0);
    b.last = b.arena->get_tile(kSize - 1, kSize - 1);
    b.walledIn = b.arena->get_tile(kSize - 1, 0);
    // All neighbours of the corner (63, 0) hold a unit of faction 1 that the seer, faction 0,
    // sees. Both are needed for the unreachable case, whose search honours only what the seer
    // knows.
    for (QVTile* t : b.walledIn->get_surrounding()) {
      qvtest::occupy(*t, 1);
      t->set_vis_to_player(kSeer);
    }
    TileList taken;
    for (QVTile* station : {b.arena->get_tile(20, 40), b.arena->get_tile(40, 20), b.arena->get_tile(32, 32)}) {
      const TileList area = Math::get_attack_tiles(station, 5, 0);
      taken.insert(taken.end(), area.begin(), area.end());
      // The station's own tile is added by hand, so it is taken whether or not the attack search
      // returns it.
      taken.push_back(station);
    }
    for (QVTile* t : b.tiles) {
      // The tiles keep the arena's order here, with the taken ones left out.
      if (std::find(taken.begin(), taken.end(), t) == taken.end()) b.available.push_back(t);
    }
    return b;
  }();
  return b;
}

// One pass of a search: a call from every tile, or one path.
using Pass = void (*)(const Board&, std::vector<TileList>&);

// Runs both forms once and compares the lists element by element, so a different order of the same
// tiles counts as a disagreement too. After SkipWithError the timing loop in run makes no
// iterations, so a wrong search gets no time.
template <Pass real, Pass listed>
void check_same(benchmark::State& state) {
  std::vector<TileList> a;
  std::vector<TileList> b;
  real(board(), a);
  listed(board(), b);
  if (a != b) state.SkipWithError("Math and the list form disagree");
}

// Only `pass` is timed; `real` and `listed` serve the check before the loop, whose cost stays out
// of the result.
template <Pass pass, Pass real, Pass listed>
void run(benchmark::State& state) {
  check_same<real, listed>(state);
  std::vector<TileList> out;
  for (auto _ : state) {
    // Clearing keeps the outer vector's capacity, so its growth is paid in the first pass only.
    // The inner lists are freed here, inside the timing.
    out.clear();
    pass(board(), out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// Searches from every tile.
void range_real(const Board& b, std::vector<TileList>& out) {
  // One pass makes 64 x 64 = 4,096 calls, so a reported time is for the whole board, not for one
  // search.
  for (QVTile* t : b.tiles) out.push_back(Math::get_tile_range(t, 3));
}
void range_listed(const Board& b, std::vector<TileList>& out) {
  for (QVTile* t : b.tiles) out.push_back(qvtest::listed::get_tile_range(t, 3));
}
void sight_real(const Board& b, std::vector<TileList>& out) {
  for (QVTile* t : b.tiles) out.push_back(Math::get_visible_tiles(t, 8));
}
void sight_listed(const Board& b, std::vector<TileList>& out) {
  for (QVTile* t : b.tiles) out.push_back(qvtest::listed::get_visible_tiles(t, 8));
}
void attack_real(const Board& b, std::vector<TileList>& out) {
  for (QVTile* t : b.tiles) out.push_back(Math::get_attack_tiles(t, 5, 2));
}
void attack_listed(const Board& b, std::vector<TileList>& out) {
  for (QVTile* t : b.tiles) out.push_back(qvtest::listed::get_attack_tiles(t, 5, 2));
}

// Paths.
void corner_real(const Board& b, std::vector<TileList>& out) { out.push_back(Math::path_to(b.first, b.last)); }
void corner_listed(const Board& b, std::vector<TileList>& out) {
  out.push_back(qvtest::listed::path_to(b.first, b.last));
}
void available_real(const Board& b, std::vector<TileList>& out) {
  out.push_back(Math::path_to(b.first, b.last, &b.available, kSeer));
}
void available_listed(const Board& b, std::vector<TileList>& out) {
  out.push_back(qvtest::listed::path_to(b.first, b.last, &b.available, kSeer));
}
void unreachable_real(const Board& b, std::vector<TileList>& out) {
  // With nullptr no list limits the tiles; the ring of seen units alone closes off the target.
  out.push_back(Math::path_to(b.first, b.walledIn, nullptr, kSeer));
}
void unreachable_listed(const Board& b, std::vector<TileList>& out) {
  out.push_back(qvtest::listed::path_to(b.first, b.walledIn, nullptr, kSeer));
}

// Registers two benchmarks with the same check, each timing one form. The name must be a string
// literal, since the suffix is joined to it: "path_to unreachable" becomes "path_to
// unreachable/Math" and "path_to unreachable/list". The last semicolon comes from the line that
// uses the macro.
#define SEARCH_PAIR(name, real, listed)                                                  \
  BENCHMARK(run<real, real, listed>)->Name(name "/Math")->Unit(benchmark::kMillisecond); \
  BENCHMARK(run<listed, real, listed>)->Name(name "/list")->Unit(benchmark::kMillisecond)

SEARCH_PAIR("get_tile_range(3) from every tile", range_real, range_listed);
SEARCH_PAIR("get_visible_tiles(8) from every tile", sight_real, sight_listed);
SEARCH_PAIR("get_attack_tiles(5, 2) from every tile", attack_real, attack_listed);
SEARCH_PAIR("path_to corner to corner", corner_real, corner_listed);
SEARCH_PAIR("path_to corner to corner, availableTiles", available_real, available_listed);
SEARCH_PAIR("path_to unreachable", unreachable_real, unreachable_listed);

}  // namespace
