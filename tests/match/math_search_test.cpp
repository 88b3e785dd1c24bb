#include "game/match/qv_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/board_fixture.h"
#include "support/random_board.h"
#include "support/search_reference.h"

namespace {

using qv::Math;
using qv::QVTile;
using TileList = Math::TileList;

std::vector<std::pair<int, int>> coords(const TileList& tiles) {
  std::vector<std::pair<int, int>> out;
  for (const QVTile* t : tiles) out.emplace_back(t->x, t->y);
  return out;
}

bool holds(const TileList& tiles, const QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

// A 15 x 15 board of open space and its centre, at least 7 steps from every edge.
struct OpenBoard {
  std::unique_ptr<qv::Arena> arena = qvtest::make_arena(15, 15);
  QVTile* at(int x, int y) const { return arena->get_tile(x, y); }
  QVTile* centre() const { return at(7, 7); }
};

// The step distances, counted independently on the hex grid, of the tiles that a search finds must
// be exactly the band (lo, hi], never fall along the list, and cover every tile of the band.
void expect_band(const qv::Arena& arena, const QVTile& origin, const TileList& found, int lo, int hi) {
  std::size_t inBand = 0;
  for (const auto& t : arena.get_arena()) {
    const int d = qvtest::hex_distance(origin, *t);
    if (d > lo && d <= hi) ++inBand;
  }
  EXPECT_EQ(found.size(), inBand);
  int last = 0;
  for (const QVTile* t : found) {
    const int d = qvtest::hex_distance(origin, *t);
    EXPECT_GT(d, lo) << t->x << "," << t->y;
    EXPECT_LE(d, hi) << t->x << "," << t->y;
    EXPECT_GE(d, last) << "out of breadth-first order at " << t->x << "," << t->y;
    last = d;
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (std::size_t j = i + 1; j < found.size(); ++j) EXPECT_NE(found[i], found[j]);
  }
}

TEST(MathSearch, RangeSightAndAttackAreasOnOpenSpace) {
  const OpenBoard board;
  struct Case {
    const char* name;
    std::function<TileList(QVTile*)> search;
    int lo;  // the band of step distances found: lo < d <= hi
    int hi;
    std::size_t count;
  };
  const Case cases[] = {
      {"range 0", [](QVTile* o) { return Math::get_tile_range(o, 0); }, -1, 0, 1},
      {"range 1.5", [](QVTile* o) { return Math::get_tile_range(o, 1.5); }, -1, 1, 7},
      {"resource area", [](QVTile* o) { return Math::get_resource_tiles(o); }, -1, 3, 37},
      {"attack 1, min 1", [](QVTile* o) { return Math::get_attack_tiles(o, 1, 1); }, 0, 1, 6},
      {"attack 4, min 1", [](QVTile* o) { return Math::get_attack_tiles(o, 4, 1); }, 1, 4, 54},
      {"attack 5, min 2", [](QVTile* o) { return Math::get_attack_tiles(o, 5, 2); }, 2, 5, 72},
      {"attack 5, min 0", [](QVTile* o) { return Math::get_attack_tiles(o, 5, 0); }, 0, 5, 90},
      {"attack 2.5, min 0.5", [](QVTile* o) { return Math::get_attack_tiles(o, 2.5, 0.5); }, 0, 2, 18},
      {"sight 4", [](QVTile* o) { return Math::get_visible_tiles(o, 4); }, -1, 4, 61},
      {"sight 0", [](QVTile* o) { return Math::get_visible_tiles(o, 0); }, -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TileList found = c.search(board.centre());
    EXPECT_EQ(found.size(), c.count);
    expect_band(*board.arena, *board.centre(), found, c.lo, c.hi);
    if (c.lo < 0) {
      EXPECT_EQ(found.front(), board.centre());
    }
  }
}

TEST(MathSearch, AreasFollowTheNeighbourOrder) {
  const OpenBoard board;
  QVTile* o = board.centre();
  const auto around = o->get_surrounding();
  TileList expected{o};
  expected.insert(expected.end(), around.begin(), around.end());
  EXPECT_EQ(coords(Math::get_tile_range(o, 1)), coords(expected));
  EXPECT_EQ(coords(Math::get_attack_tiles(o, 1, 0)), coords(TileList(around.begin(), around.end())));
  // The second ring starts with the neighbours of the northern neighbour.
  const TileList two = Math::get_tile_range(o, 2);
  ASSERT_EQ(two.size(), 19u);
  EXPECT_EQ(two[7], around[0]->get_surrounding()[0]);
}

TEST(MathSearch, AreasAtTheEdgeOfTheBoard) {
  const OpenBoard board;
  const TileList corner = Math::get_resource_tiles(board.at(0, 0));
  EXPECT_EQ(corner.size(), 12u);
  expect_band(*board.arena, *board.at(0, 0), corner, -1, 3);
  EXPECT_EQ(coords(Math::get_tile_range(board.at(0, 0), 1)),
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}}));
  expect_band(*board.arena, *board.at(14, 14), Math::get_attack_tiles(board.at(14, 14), 5, 2), 2, 5);
}

TEST(MathSearch, CloudsAroundTheOriginShortenTheSight) {
  // The six neighbours are empty dust cloud (1.25 to see through); the rest is open space.
  auto arena = qvtest::make_arena(15, 15, [](int x, int y) {
    return qvtest::TileTerrain{qvtest::hex_distance(x, y, 7, 7) == 1 ? qv::QV::ARENA_GREEN : -1};
  });
  QVTile* o = arena->get_tile(7, 7);
  const TileList seen = Math::get_visible_tiles(o, 4);
  EXPECT_EQ(seen.size(), 37u);
  expect_band(*arena, *o, seen, -1, 3);
  EXPECT_EQ(Math::get_visible_tiles(o, 4.25).size(), 61u);
}

// A way to a tile that is found only after the tile has been searched through does not search it
// again: (5, 9) is first reached past the asteroid at (5, 8), searched through, and only then
// reached more cheaply along column 4; so (5, 10) is left out although the open way along column 4
// costs exactly the budget.
TEST(MathSearch, SightKeepsTheOutcomeOfItsOwnOrder) {
  const std::vector<std::string> rows = {
      "...........", "...........", "...........", "...........", "...........", "...........",
      ".....a.....", "......c....", ".....a.....", "...........", "....c......",
  };
  auto arena = qvtest::make_arena_from_rows(rows);
  QVTile* o = arena->get_tile(5, 5);
  const TileList seen = Math::get_visible_tiles(o, 6.0);
  EXPECT_FALSE(holds(seen, arena->get_tile(5, 10)));
  EXPECT_TRUE(holds(seen, arena->get_tile(5, 9)));

  const std::vector<std::pair<int, int>> way = {{4, 6}, {4, 7}, {4, 8}, {4, 9}, {5, 9}, {5, 10}};
  double cost = 0.0;
  const QVTile* from = o;
  for (const auto& [x, y] : way) {
    const QVTile* t = arena->get_tile(x, y);
    ASSERT_EQ(qvtest::hex_distance(*from, *t), 1);
    cost += t->visibilityCost();
    from = t;
  }
  EXPECT_LE(cost, 6.0);
  EXPECT_EQ(coords(seen), coords(qvtest::listed::get_visible_tiles(o, 6.0)));
}

TEST(MathSearch, ResultListsAreEmptiedFilledAndReturned) {
  const OpenBoard board;
  TileList list = {board.at(0, 0), board.at(1, 1), board.at(2, 2)};
  EXPECT_EQ(&Math::get_tile_range(board.centre(), 1, list), &list);
  EXPECT_EQ(list.size(), 7u);
  EXPECT_EQ(&Math::get_resource_tiles(board.centre(), list), &list);
  EXPECT_EQ(list.size(), 37u);
  EXPECT_EQ(&Math::get_visible_tiles(board.centre(), 0.5, list), &list);
  EXPECT_EQ(coords(list), coords({board.centre()}));
  EXPECT_EQ(&Math::get_attack_tiles(board.centre(), 1, 0, list), &list);
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(&Math::get_attack_tiles(board.centre(), 0, 0, list), &list);
  EXPECT_TRUE(list.empty());
}

TEST(MathSearch, IsNearVisible) {
  const OpenBoard board;
  QVTile* fogged = board.centre();
  EXPECT_FALSE(Math::is_near_visible(fogged, 0));
  fogged->get_surrounding()[4]->set_vis_to_player(0);
  EXPECT_TRUE(Math::is_near_visible(fogged, 0));
  EXPECT_FALSE(Math::is_near_visible(fogged, 1));
  board.at(0, 0)->set_vis_to_player(1);
  EXPECT_TRUE(Math::is_near_visible(board.at(0, 0), 1));
  // Two steps away does not count.
  EXPECT_FALSE(Math::is_near_visible(board.at(7, 9), 0));
}

TEST(MathSearch, ClosestTileInRange) {
  const OpenBoard board;
  QVTile* o = board.centre();
  QVTile* west2 = board.at(5, 7);
  QVTile* east2 = board.at(9, 7);  // as far from o as west2
  QVTile* far = board.at(7, 1);
  QVTile* near = board.at(7, 6);
  // Equal distance: the earlier tile stays.
  EXPECT_EQ(Math::get_closest_tile_in_range(o, TileList{far, east2, west2}), east2);
  EXPECT_EQ(Math::get_closest_tile_in_range(o, TileList{far, west2, east2}), west2);
  // A free tile wins over a nearer occupied one; with none free the nearest occupied one.
  qvtest::occupy(*near, 0);
  EXPECT_EQ(Math::get_closest_tile_in_range(o, TileList{near, far}), far);
  qvtest::occupy(*far, 1);
  EXPECT_EQ(Math::get_closest_tile_in_range(o, TileList{far, near}), near);
  EXPECT_EQ(Math::get_closest_tile_in_range(o, TileList{}), nullptr);
}

TEST(MathSearch, ClosestSurroundingTile) {
  const OpenBoard board;
  QVTile* o = board.centre();
  const auto around = o->get_surrounding();
  QVTile* from = board.at(7, 3);  // due north: north-east and north-west are equally near
  EXPECT_EQ(Math::get_closest_surrounding_tile(o, from), around[0]);
  qvtest::occupy(*around[0], 0);
  // Equal distance: the later neighbour wins.
  EXPECT_EQ(Math::get_closest_surrounding_tile(o, from), around[5]);
  for (QVTile* t : around) {
    if (!t->is_occupied()) qvtest::occupy(*t, 1);
  }
  EXPECT_EQ(Math::get_closest_surrounding_tile(o, from), around[0]);
  // Due south: the occupied south neighbour is nearest, but of the free south-east and south-west
  // neighbours, equally near, the later one wins.
  EXPECT_EQ(Math::get_closest_surrounding_tile(o, board.at(7, 12)), around[3]);
  around[2]->clear_unit();
  around[4]->clear_unit();
  EXPECT_EQ(Math::get_closest_surrounding_tile(o, board.at(7, 12)), around[4]);
}

TEST(MathSearch, ClosestDefensibleTile) {
  // Raw defense: '.' 0.0, 'c' 0.2, 'S' 0.2, 's' 0.4, 'A' 0.4, 'a' 0.6.
  const std::vector<std::string> rows = {
      "a......a", "........", "...cS...", "........", "s.......", "........", "........", "A......s",
  };
  auto arena = qvtest::make_arena_from_rows(rows);
  const auto at = [&arena](int x, int y) { return arena->get_tile(x, y); };
  QVTile* o = at(3, 3);
  // Higher defense wins whatever the distance.
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(3, 2), at(0, 0), at(1, 1)}),
            at(0, 0));
  // Equal defense: the nearer one, and on equal distance too the earlier one.
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(7, 0), at(0, 0)}), at(0, 0));
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(4, 2), at(3, 2)}), at(3, 2));
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(2, 3), at(4, 3)}), at(2, 3));
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(4, 3), at(2, 3)}), at(4, 3));
  // A free tile wins over a better defended occupied one; with none free the occupied choice.
  qvtest::occupy(*at(0, 0), 0);
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(0, 0), at(1, 1)}), at(1, 1));
  qvtest::occupy(*at(1, 1), 0);
  qvtest::occupy(*at(7, 0), 1);
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{at(1, 1), at(7, 0), at(0, 0)}),
            at(0, 0));
  EXPECT_EQ(Math::get_closest_defensible_tile_in_range(o, TileList{}), nullptr);
}

TEST(MathSearch, RandomArrayItem) {
  int draws = 0;
  auto draw = [&draws]() -> unsigned {
    ++draws;
    return 7u;
  };
  EXPECT_EQ(Math::get_random_array_item(std::vector<int>{}, draw), std::nullopt);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(Math::get_random_array_item(std::vector<int>{10, 11, 12}, draw), 11);
  EXPECT_EQ(draws, 1);
  std::mt19937 rng(5);
  const std::vector<std::string> names = {"a", "b", "c", "d"};
  std::vector<int> seen(names.size());
  for (int i = 0; i < 400; ++i) {
    const auto item = Math::get_random_array_item(names, rng);
    ASSERT_TRUE(item.has_value());
    ++seen[static_cast<std::size_t>(item->front() - 'a')];
  }
  for (int n : seen) EXPECT_GT(n, 50);
}

// The path finder heads straight for the destination and takes it the moment it is seen: the way
// past the two asteroids costs 5, the way around them 4.
TEST(MathSearch, PathTakesTheDestinationWhenFirstSeen) {
  auto arena = qvtest::make_arena(15, 15, [](int x, int y) {
    return qvtest::TileTerrain{x == 7 && (y == 5 || y == 6) ? qv::QV::ARENA_RED : -1, false,
                               x == 7 && (y == 5 || y == 6)};
  });
  const auto at = [&arena](int x, int y) { return arena->get_tile(x, y); };
  const TileList path = Math::path_to(at(7, 7), at(7, 4));
  EXPECT_EQ(coords(path), (std::vector<std::pair<int, int>>{{7, 7}, {7, 6}, {7, 5}, {7, 4}}));
  const auto cost = [](const TileList& p) {
    double c = 0.0;
    for (std::size_t i = 1; i < p.size(); ++i) {
      EXPECT_EQ(qvtest::hex_distance(*p[i - 1], *p[i]), 1);
      c += p[i]->movementCost();
    }
    return c;
  };
  EXPECT_EQ(cost(path), 5.0);
  EXPECT_EQ(cost({at(7, 7), at(6, 7), at(6, 6), at(6, 5), at(7, 4)}), 4.0);
}

TEST(MathSearch, PathEdgeCases) {
  const OpenBoard board;
  QVTile* o = board.centre();
  QVTile* n = o->get_surrounding()[0];
  EXPECT_EQ(coords(Math::path_to(o, n)), coords({o, n}));
  EXPECT_TRUE(Math::path_to(o, o).empty());

  // A destination outside the available tiles.
  const TileList near = Math::get_tile_range(o, 2);
  EXPECT_TRUE(Math::path_to(o, board.at(7, 1), &near).empty());
  EXPECT_EQ(Math::path_to(o, board.at(7, 5), &near).size(), 3u);
  const TileList none;
  EXPECT_TRUE(Math::path_to(o, n, &none).empty());

  // An occupied destination is refused only when the faction sees the unit on it.
  qvtest::occupy(*n, 1);
  EXPECT_EQ(Math::path_to(o, n).size(), 2u);
  EXPECT_EQ(Math::path_to(o, n, nullptr, 0).size(), 2u);
  n->set_vis_to_player(0);
  EXPECT_TRUE(Math::path_to(o, n, nullptr, 0).empty());
  EXPECT_EQ(Math::path_to(o, n, nullptr, 1).size(), 2u);
  EXPECT_EQ(Math::path_to(o, n).size(), 2u);
}

TEST(MathSearch, PathAvoidsSeenUnitsAndFailsWhenWalledIn) {
  const OpenBoard board;
  QVTile* o = board.at(2, 7);
  QVTile* dest = board.at(10, 7);
  const TileList straight = Math::path_to(o, dest);
  ASSERT_EQ(straight.size(), 9u);
  // A seen unit on the straight way is gone round; an unseen one is not.
  QVTile* middle = straight[4];
  qvtest::occupy(*middle, 1);
  EXPECT_EQ(coords(Math::path_to(o, dest, nullptr, 0)), coords(straight));
  middle->set_vis_to_player(0);
  const TileList around = Math::path_to(o, dest, nullptr, 0);
  ASSERT_FALSE(around.empty());
  EXPECT_FALSE(holds(around, middle));
  EXPECT_EQ(around.front(), o);
  EXPECT_EQ(around.back(), dest);
  // Seen units on every neighbour of the destination: nothing leads there.
  for (QVTile* t : dest->get_surrounding()) {
    qvtest::occupy(*t, 1);
    t->set_vis_to_player(0);
  }
  EXPECT_TRUE(Math::path_to(o, dest, nullptr, 0).empty());
  EXPECT_TRUE(qvtest::listed::path_to(o, dest, nullptr, 0).empty());
  EXPECT_EQ(Math::path_to(o, dest).size(), 9u);
}

TEST(MathSearch, PathKeepsToTheAvailableTiles) {
  const OpenBoard board;
  const std::vector<std::pair<int, int>> corridor = {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6},
                                                     {3, 6}, {4, 6}, {5, 6}, {6, 6}};
  TileList available;
  for (const auto& [x, y] : corridor) available.push_back(board.at(x, y));
  QVTile* o = board.at(2, 2);
  QVTile* dest = board.at(6, 6);
  EXPECT_EQ(coords(Math::path_to(o, dest, &available)), corridor);
  const TileList free = Math::path_to(o, dest);
  EXPECT_LT(free.size(), corridor.size());
  // The origin itself need not be available.
  available.erase(available.begin());
  EXPECT_EQ(coords(Math::path_to(o, dest, &available)), corridor);
  // A gap in the corridor leaves no way.
  available.erase(available.begin() + 3);
  EXPECT_TRUE(Math::path_to(o, dest, &available).empty());
}

// Math against the plain list forms on many random boards: sizes, clouds, stars, asteroids, units,
// sight, limits and origins all drawn at random.
TEST(MathSearch, SameResultsAsTheListFormsOnRandomBoards) {
  std::mt19937 rng(20240611);
  const auto real = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const auto pick = [&rng](const qv::Arena& a) {
    const auto& tiles = a.get_arena();
    return tiles[std::uniform_int_distribution<std::size_t>(0, tiles.size() - 1)(rng)].get();
  };
  const double limits[] = {0, 1, 1.5, 2, 3, 4, 5, 6, 7, 8};
  const auto limit = [&]() {
    return rng() % 3 == 0 ? real(-0.5, 9.0) : limits[rng() % std::size(limits)];
  };
  TileList reused;
  for (int boardNumber = 0; boardNumber < 250; ++boardNumber) {
    const qvtest::RandomBoardSpec spec = qvtest::random_board_spec(rng);
    const auto arena = qvtest::make_random_arena(rng, spec);
    SCOPED_TRACE(testing::Message() << "board " << boardNumber << " (" << spec.width << " x "
                                    << spec.height << ")");
    const bool large = spec.width * spec.height > 1000;
    for (int i = 0; i < (large ? 3 : 8); ++i) {
      QVTile* o = pick(*arena);
      SCOPED_TRACE(testing::Message() << "origin " << o->x << "," << o->y);
      const double extent = limit();
      EXPECT_EQ(Math::get_tile_range(o, extent), qvtest::listed::get_tile_range(o, extent)) << extent;
      EXPECT_EQ(Math::get_tile_range(o, extent, reused), qvtest::listed::get_tile_range(o, extent));
      EXPECT_EQ(Math::get_resource_tiles(o), qvtest::listed::get_resource_tiles(o));
      const double sight = limit();
      EXPECT_EQ(Math::get_visible_tiles(o, sight, reused), qvtest::listed::get_visible_tiles(o, sight))
          << sight;
      const double attack = limit();
      const double minAttack = rng() % 4 == 0 ? real(-1.0, 4.0) : static_cast<double>(rng() % 4);
      EXPECT_EQ(Math::get_attack_tiles(o, attack, minAttack, reused),
                qvtest::listed::get_attack_tiles(o, attack, minAttack))
          << attack << " " << minAttack;

      QVTile* dest = rng() % 10 == 0 ? o : pick(*arena);
      SCOPED_TRACE(testing::Message() << "destination " << dest->x << "," << dest->y);
      const int player = static_cast<int>(rng() % static_cast<unsigned>(spec.players + 1)) - 1;
      EXPECT_EQ(Math::path_to(o, dest), qvtest::listed::path_to(o, dest));
      EXPECT_EQ(Math::path_to(o, dest, nullptr, player), qvtest::listed::path_to(o, dest, nullptr, player));
      // Available tiles as the callers make them: a movement range, or a random part of the board.
      TileList available = Math::get_tile_range(o, real(0.0, 12.0));
      if (rng() % 2 == 0) {
        available.clear();
        const double keep = real(0.3, 1.0);
        for (const auto& t : arena->get_arena()) {
          if (real(0.0, 1.0) < keep) available.push_back(t.get());
        }
        std::shuffle(available.begin(), available.end(), rng);
      }
      EXPECT_EQ(Math::path_to(o, dest, &available, player),
                qvtest::listed::path_to(o, dest, &available, player));
    }
  }
}

// The working memory of the searches grows with the board; boards wider or higher than any map
// must search the same.
TEST(MathSearch, BoardsOfUnusualShapes) {
  std::mt19937 rng(7);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {1, 30}, {100, 3}, {3, 140}, {70, 70}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    qvtest::RandomBoardSpec spec;
    spec.width = w;
    spec.height = h;
    const auto arena = qvtest::make_random_arena(rng, spec);
    QVTile* first = arena->get_tile(0, 0);
    QVTile* last = arena->get_tile(w - 1, h - 1);
    EXPECT_EQ(Math::get_visible_tiles(last, 8), qvtest::listed::get_visible_tiles(last, 8));
    EXPECT_EQ(Math::get_attack_tiles(first, 5, 2), qvtest::listed::get_attack_tiles(first, 5, 2));
    EXPECT_EQ(Math::path_to(first, last), qvtest::listed::path_to(first, last));
    EXPECT_EQ(Math::path_to(last, first, nullptr, 0), qvtest::listed::path_to(last, first, nullptr, 0));
  }
}

}  // namespace
