#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "game/match/qv_math.h"
#include "support/random_board.h"

namespace {

using qv::Math;
using qv::QVTile;
using TileList = Math::TileList;

struct Results {
  std::vector<TileList> lists;
  bool operator==(const Results&) const = default;
};

// Every search from a row of origins; the same calls in the same order give the same lists.
Results search_all(const qv::Arena& arena) {
  Results r;
  const int w = arena.get_map_width();
  const int h = arena.get_map_height();
  QVTile* corner = arena.get_tile(w - 1, h - 1);
  for (int x = 0; x < w; ++x) {
    QVTile* o = arena.get_tile(x, x % h);
    const TileList seen = Math::get_visible_tiles(o, 8);
    r.lists.push_back(seen);
    r.lists.push_back(Math::get_tile_range(o, 3));
    r.lists.push_back(Math::get_attack_tiles(o, 5, 2));
    r.lists.push_back(Math::path_to(o, corner));
    r.lists.push_back(Math::path_to(o, seen.back(), &seen, 0));
  }
  return r;
}

// The main thread and the computer player's planning thread search the same board at once; each
// has its own working memory, so neither disturbs the other.
TEST(MathSearchThreads, SearchesInSeveralThreadsAtOnce) {
  std::mt19937 rng(99);
  qvtest::RandomBoardSpec spec;
  spec.width = 40;
  spec.height = 30;
  const auto arena = qvtest::make_random_arena(rng, spec);
  const Results expected = search_all(*arena);

  std::vector<Results> got(3);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < got.size(); ++i) {
    threads.emplace_back([&got, &arena, i] {
      for (int round = 0; round < 3; ++round) got[i] = search_all(*arena);
    });
  }
  for (int round = 0; round < 3; ++round) got[0] = search_all(*arena);
  for (std::thread& t : threads) t.join();
  for (const Results& r : got) EXPECT_TRUE(r == expected);
}

}  // namespace
