/*
 * Draws test boards from the caller's random generator and measures hex distances by arithmetic,
 * without a search. The spec is drawn first and fixes size, factions and chances; the board maker
 * then takes further draws from the generator tile by tile. Adding or reordering a draw changes
 * every board that follows from a given seed.
 */
#include "support/random_board.h"

#include <cstdlib>

#include "support/board_fixture.h"

namespace qvtest {

namespace {

// The draw lies in [0, 1), so with the strict comparison p = 0 never succeeds.
bool chance(std::mt19937& rng, double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }

int uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

double uniform_real(std::mt19937& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

}  // namespace

RandomBoardSpec random_board_spec(std::mt19937& rng) {
  RandomBoardSpec spec;
  if (chance(rng, 0.05)) {
    spec.width = uniform(rng, 40, 64);
    spec.height = uniform(rng, 40, 64);
  } else {
    spec.width = uniform(rng, 1, 24);
    spec.height = uniform(rng, 1, 24);
  }
  spec.players = uniform(rng, 1, 7);
  spec.cloud = uniform_real(rng, 0.0, 1.0);
  spec.star = uniform_real(rng, 0.0, 0.4);
  spec.asteroid = uniform_real(rng, 0.0, 0.4);
  spec.occupied = uniform_real(rng, 0.0, 0.5);
  spec.seen = uniform_real(rng, 0.0, 1.0);
  return spec;
}

std::unique_ptr<qv::Arena> make_random_arena(std::mt19937& rng, const RandomBoardSpec& spec) {
  auto terrain = [&rng, &spec](int, int) {
    TileTerrain t;
    if (chance(rng, spec.cloud)) t.color = uniform(rng, 0, 7);
    t.star = chance(rng, spec.star);
    t.asteroid = chance(rng, spec.asteroid);
    return t;
  };
  BoardOptions options;
  options.players = spec.players;
  auto arena = make_arena(spec.width, spec.height, terrain, options);
  int unit = 0;
  for (const auto& tile : arena->get_arena()) {
    // Owners run from 0 to players - 1, so the spec needs at least one faction; the unit number
    // rises only on occupied tiles.
    if (chance(rng, spec.occupied)) occupy(*tile, uniform(rng, 0, spec.players - 1), unit++);
    for (int p = 0; p < spec.players; ++p) {
      if (chance(rng, spec.seen)) tile->set_vis_to_player(p);
    }
  }
  return arena;
}

int hex_distance(int ax, int ay, int bx, int by) {
  // Odd columns are shifted down: convert to axial coordinates (q, r).
  const auto r_of = [](int x, int y) { return y - (x - (x & 1)) / 2; };
  // From (0, 0) to (2, 0) the rows become 0 and -1, so dq = -2, dr = 1 and the distance is (2 + 1
  // + 1) / 2 = 2.
  const int dq = ax - bx;
  const int dr = r_of(ax, ay) - r_of(bx, by);
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

int hex_distance(const qv::QVTile& a, const qv::QVTile& b) { return hex_distance(a.x, a.y, b.x, b.y); }

}  // namespace qvtest
