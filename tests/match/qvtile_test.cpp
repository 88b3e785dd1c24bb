/*
 * Checks hexagonal board tiles: where they lie in the world and on a texture, what their terrain
 * costs, who their neighbours are, and how sight and occupation are counted per faction. The sight
 * tests share one pattern: a tile gets recording hooks, its sight count is raised or lowered, and
 * the callbacks that came out are compared in order and then emptied. Terrain and neighbour tests
 * run tables of named cases instead. Tiles are built directly or through a small arena, without a
 * match.
 */
#include "game/match/qvtile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/board_fixture.h"

using qv::QV;
using qv::QVTile;

namespace {

// Records what a tile asks of its match.
class RecordingHooks : public qv::TileHooks {
 public:
  // The faction whose view is on screen; sight changes of other factions must cause no redraw.
  int local = 0;
  // Holds names only, in call order, so a test proves the sequence but not which tile or unit was
  // passed. The two questions, local_player() and is_ghostable(), are not recorded.
  std::vector<std::string> calls;
  bool ghostable = true;
  // The tests only compare this address with the tile's ghostUnit; the hooks never look behind it.
  qv::GhostUnit* nextGhost = reinterpret_cast<qv::GhostUnit*>(qvtest::fake_unit(40));

  int local_player() const override { return local; }
  void update_fog(QVTile&) override { calls.push_back("fog"); }
  void update_map(QVTile&) override { calls.push_back("map"); }
  void show_quick_info(qv::Unit*) override { calls.push_back("show_info"); }
  void hide_quick_info(qv::Unit*) override { calls.push_back("hide_info"); }
  void show_unit(qv::Unit*) override { calls.push_back("show_unit"); }
  void hide_unit(qv::Unit*) override { calls.push_back("hide_unit"); }
  bool is_ghostable(qv::Unit*) override { return ghostable; }
  qv::GhostUnit* make_ghost(qv::Unit*) override {
    calls.push_back("make_ghost");
    return nextGhost;
  }
  void free_ghost(qv::GhostUnit*) override { calls.push_back("free_ghost"); }

  // Hands over the calls and leaves the list empty, so each expectation covers only what happened
  // since the previous take().
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

// Columns lie 12 apart and rows 13.8564 apart, and an odd column sits half a row lower. In row 3
// that gives y = 41.5692 + 6.9282 = 48.4974 for column 2, but 41.5692 + 13.8564 = 55.4256 for
// column 3.
TEST(QVTile, PlaceOfEvenAndOddColumns) {
  const QVTile even(2, 3, 2);
  EXPECT_FALSE(even.shifted);
  EXPECT_FLOAT_EQ(even.worldLoc.x, 2 * 12.0f + 8.0f);
  EXPECT_FLOAT_EQ(even.worldLoc.y, 3 * 13.8564f + 6.9282f);
  const QVTile odd(3, 3, 2);
  EXPECT_TRUE(odd.shifted);
  EXPECT_FLOAT_EQ(odd.worldLoc.x, 3 * 12.0f + 8.0f);
  EXPECT_FLOAT_EQ(odd.worldLoc.y, 3 * 13.8564f + 13.8564f);

  // For a tile size of 10, columns step by 7.5 and rows by 10, with the centre 5 in from the edge.
  // Row 3 gives 3 * 10 + 5 = 35 in an even column and 5 more in an odd one. The second argument is
  // the padding, switched off here.
  EXPECT_DOUBLE_EQ(even.get_tex_x(10.0, 0.0), 2 * 7.5 + 5.0);
  EXPECT_DOUBLE_EQ(even.get_tex_y(10.0, 0.0), 35.0);
  EXPECT_DOUBLE_EQ(odd.get_tex_y(10.0, 0.0), 40.0);
  EXPECT_DOUBLE_EQ(odd.get_tex_x(10.0), 3 * 7.5 + 5.0 + 20.0);  // default padding of 2 tiles
  EXPECT_DOUBLE_EQ(odd.get_tex_y(10.0), 60.0);
}

// The tile's flat y becomes the z of the 3D point, whose own y stays 0. The comparison is exact,
// not approximate, so even a reordering of the float arithmetic that changes the last bit can fail
// here.
TEST(QVTile, EdgePoints) {
  const QVTile tile(1, 0, 2);
  const glm::vec2 c = tile.worldLoc;
  EXPECT_EQ(tile.get_top(), glm::vec3(c.x, 0.0f, c.y - 6.9282f));
  EXPECT_EQ(tile.get_bottom(), glm::vec3(c.x, 0.0f, c.y + 6.9282f));
  EXPECT_EQ(tile.get_left(), glm::vec3(c.x - 8.0f, 0.0f, c.y));
  EXPECT_EQ(tile.get_right(), glm::vec3(c.x + 8.0f, 0.0f, c.y));
  EXPECT_EQ(tile.get_top_left(), glm::vec3(c.x - 4.0f, 0.0f, c.y - 6.9282f));
  EXPECT_EQ(tile.get_bottom_right(), glm::vec3(c.x + 4.0f, 0.0f, c.y + 6.9282f));
}

// Cloud colour adds 0.2 to movement, 0.25 to visibility and 0.2 to defense. When star and asteroid
// share a tile, movement and defense take the asteroid's share alone, while visibility adds both:
// 1.0 + 0.2 + 0.4 = 1.6 in the open, 1.85 in a cloud.
TEST(QVTile, TerrainCostsAndRawDefense) {
  struct Case {
    const char* name;
    int color;
    bool star;
    bool asteroid;
    double move;
    double vis;
    double defense;
  };
  const Case cases[] = {
      {"open", -1, false, false, 1.0, 1.0, 0.0},
      {"open star", -1, true, false, 1.3, 1.2, 0.2},
      {"open asteroid", -1, false, true, 1.8, 1.4, 0.4},
      {"open star and asteroid", -1, true, true, 1.8, 1.6, 0.4},
      {"cloud", QV::ARENA_BLUE, false, false, 1.2, 1.25, 0.2},
      {"cloud star", QV::ARENA_RED, true, false, 1.5, 1.45, 0.4},
      {"cloud asteroid", QV::ARENA_ORANGE, false, true, 2.0, 1.65, 0.6},
      {"cloud star and asteroid", QV::ARENA_CYAN, true, true, 2.0, 1.85, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVTile tile(0, 0, 2, nullptr, c.color);
    // Default props are enough: having a star or asteroid at all is what changes the figures.
    if (c.star) tile.set_star_props(qv::StarProps{});
    if (c.asteroid) tile.set_asteroid_props(qv::AsteroidProps{});
    EXPECT_DOUBLE_EQ(tile.movementCost(), c.move);
    EXPECT_DOUBLE_EQ(tile.visibilityCost(), c.vis);
    EXPECT_DOUBLE_EQ(tile.get_raw_defense(), c.defense);
  }
}

// A draw below 0.2 turns a cloud asteroid's 0.6 into 1.0 and an open empty tile's 0.0 into -0.5.
// Other terrain in the table must return its raw defense without drawing, because a needless draw
// would shift every later result taken from the same random source.
TEST(QVTile, DefenseDrawsOnlyInTwoKindsOfTerrain) {
  struct Case {
    const char* name;
    int color;
    bool star;
    bool asteroid;
    double lowDraw;   // result with a draw of 0.1
    double highDraw;  // result with a draw of 0.5
    bool draws;
  };
  const Case cases[] = {
      {"cloud asteroid", QV::ARENA_GREEN, false, true, 1.0, 0.6, true},
      {"open empty", -1, false, false, -0.5, 0.0, true},
      {"cloud star", QV::ARENA_GREEN, true, false, 0.4, 0.4, false},
      {"cloud empty", QV::ARENA_GREEN, false, false, 0.2, 0.2, false},
      {"open asteroid", -1, false, true, 0.4, 0.4, false},
      {"open star", -1, true, false, 0.2, 0.2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVTile tile(0, 0, 2, nullptr, c.color);
    if (c.star) tile.set_star_props(qv::StarProps{});
    if (c.asteroid) tile.set_asteroid_props(qv::AsteroidProps{});
    int draws = 0;
    EXPECT_DOUBLE_EQ(tile.defense([&] { ++draws; return 0.1; }), c.lowDraw);
    EXPECT_DOUBLE_EQ(tile.defense([&] { ++draws; return 0.5; }), c.highDraw);
    EXPECT_DOUBLE_EQ(tile.defense([&] { ++draws; return 0.2; }), c.highDraw);  // 0.2 is not below 0.2
    // Three calls were made, so terrain that draws does so exactly once per call.
    EXPECT_EQ(draws, c.draws ? 3 : 0);
  }
}

// Both tiles draw in turn from one seeded source, and each may return only its two possible
// values.
TEST(QVTile, DefenseWithTheMatchRandomSourceFollowsItsOdds) {
  QVTile cloudAsteroid(0, 0, 2, nullptr, QV::ARENA_BLUE);
  cloudAsteroid.set_asteroid_props(qv::AsteroidProps{});
  QVTile openEmpty(1, 0, 2);
  platform::Random random(12345);
  int absorbed = 0;
  int weakened = 0;
  constexpr int reads = 10000;
  for (int i = 0; i < reads; ++i) {
    const double a = cloudAsteroid.defense(random);
    const double b = openEmpty.defense(random);
    ASSERT_TRUE(a == 1.0 || a == 0.6) << a;
    ASSERT_TRUE(b == -0.5 || b == 0.0) << b;
    absorbed += a == 1.0;
    weakened += b == -0.5;
  }
  // One time in five, with a wide margin for a fixed seed.
  EXPECT_NEAR(absorbed / double(reads), 0.2, 0.03);
  // Out of 10000 reads, between about 1700 and 2300 low draws pass.
  EXPECT_NEAR(weakened / double(reads), 0.2, 0.03);
}

// The order runs clockwise from the tile above: up, upper right, lower right, down, lower left,
// upper left. The side neighbours' rows depend on the column's parity: from row 5, the upper right
// one is in row 4 for column 4 but in row 5 for column 5.
TEST(QVTile, NeighbourCoordinatesFollowTheFixedOrder) {
  using V = glm::ivec2;
  const std::vector<V> even = {V(4, 4), V(5, 4), V(5, 5), V(4, 6), V(3, 5), V(3, 4)};
  const std::vector<V> odd = {V(5, 4), V(6, 5), V(6, 6), V(5, 6), V(4, 6), V(4, 5)};
  for (int d = 0; d < QVTile::DIRECTIONS; ++d) {
    EXPECT_EQ(QVTile::neighbour_coords(4, 5, d), even[static_cast<std::size_t>(d)]) << d;
    EXPECT_EQ(QVTile::neighbour_coords(5, 5, d), odd[static_cast<std::size_t>(d)]) << d;
  }
}

// The compact list drops places off the board but keeps the clockwise order, so its indices are
// not directions. Both parities of the last column are tried because odd columns sit lower and
// lose different neighbours at the top and bottom rows.
TEST(QVTile, SurroundingAtCornersEdgesAndInside) {
  // 5 columns (the last, 4, even) by 4 rows, and a 4-column board whose last column (3) is odd.
  auto evenLast = qvtest::make_arena(5, 4);
  auto oddLast = qvtest::make_arena(4, 4);
  using V = glm::ivec2;
  struct Case {
    const char* name;
    const qv::Arena* arena;
    V tile;
    std::vector<V> expected;
  };
  const Case cases[] = {
      {"top-left corner", evenLast.get(), V(0, 0), {V(1, 0), V(0, 1)}},
      {"row 0 of an even column", evenLast.get(), V(2, 0), {V(3, 0), V(2, 1), V(1, 0)}},
      {"row 0 of an odd column", evenLast.get(), V(1, 0), {V(2, 0), V(2, 1), V(1, 1), V(0, 1), V(0, 0)}},
      {"last row of an odd column", evenLast.get(), V(1, 3), {V(1, 2), V(2, 3), V(0, 3)}},
      {"last row of an even column", evenLast.get(), V(2, 3), {V(2, 2), V(3, 2), V(3, 3), V(1, 3), V(1, 2)}},
      {"even last column, last row", evenLast.get(), V(4, 3), {V(4, 2), V(3, 3), V(3, 2)}},
      {"odd last column, last row", oddLast.get(), V(3, 3), {V(3, 2), V(2, 3)}},
      {"odd last column, row 0", oddLast.get(), V(3, 0), {V(3, 1), V(2, 1), V(2, 0)}},
      {"interior even", evenLast.get(), V(2, 1), {V(2, 0), V(3, 0), V(3, 1), V(2, 2), V(1, 1), V(1, 0)}},
      {"interior odd", evenLast.get(), V(3, 1), {V(3, 0), V(4, 1), V(4, 2), V(3, 2), V(2, 2), V(2, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QVTile* tile = c.arena->get_tile(c.tile.x, c.tile.y);
    ASSERT_NE(tile, nullptr);
    std::vector<V> got;
    for (const QVTile* n : tile->get_surrounding()) got.emplace_back(n->x, n->y);
    EXPECT_EQ(got, c.expected);

    // The full list keeps the same tiles in the same order, with nulls for those off the board.
    std::vector<V> fromFull;
    // Counts null entries too, which ties each position in the full list to its direction number.
    int index = 0;
    for (const QVTile* n : tile->get_surrounding_full()) {
      const V where = QVTile::neighbour_coords(tile->x, tile->y, index++);
      if (n) {
        EXPECT_EQ(V(n->x, n->y), where);
        fromFull.emplace_back(n->x, n->y);
      } else {
        EXPECT_EQ(c.arena->get_tile(where.x, where.y), nullptr);
      }
    }
    EXPECT_EQ(fromFull, c.expected);
  }
  // Tile (0, 0) is in an even column, so only directions 2 (lower right) and 3 (down) stay on the
  // board.
  const auto& corner = evenLast->get_tile(0, 0)->get_surrounding_full();
  EXPECT_EQ(corner[0], nullptr);
  EXPECT_EQ(corner[1], nullptr);
  EXPECT_EQ(corner[2], evenLast->get_tile(1, 0));
  EXPECT_EQ(corner[3], evenLast->get_tile(0, 1));
  EXPECT_EQ(corner[4], nullptr);
  EXPECT_EQ(corner[5], nullptr);
}

// A mistake in the offsets of one parity would show up here as a neighbour that does not list the
// tile in return.
TEST(QVTile, NeighboursAreMutual) {
  auto arena = qvtest::make_arena(7, 6);
  for (const auto& tile : arena->get_arena()) {
    for (const QVTile* n : tile->get_surrounding()) {
      const auto back = n->get_surrounding();
      EXPECT_NE(std::find(back.begin(), back.end(), tile.get()), back.end())
          << "(" << tile->x << "," << tile->y << ") -> (" << n->x << "," << n->y << ")";
    }
  }
}

// Mapping follows allVis alone, whereas the count starts at 1 only with both settings on. With
// noFog alone a tile still begins unseen.
TEST(QVTile, StartingVisibilityFollowsTheFogSettings) {
  struct Case {
    bool allVis;
    bool noFog;
    bool mapped;
    int count;
  };
  for (const Case& c : {Case{false, false, false, 0}, Case{true, false, true, 0},
                        Case{false, true, false, 0}, Case{true, true, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "allVis " << c.allVis << " noFog " << c.noFog);
    const QVTile tile(0, 0, 3, nullptr, -1, c.allVis, c.noFog);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(tile.is_mapped(p), c.mapped);
      EXPECT_EQ(tile.get_unit_vis(p), c.count);
    }
  }
}

// Sight is a count because several units may see one tile. Redraws are due only when the local
// faction's count passes between 0 and 1; steps between 1 and 2 are silent. Once mapped, a tile
// stays mapped after sight is lost.
TEST(QVTile, SightIsCountedPerFactionAndOnlyTheLocalPlayerRedraws) {
  RecordingHooks hooks;
  hooks.local = 0;
  QVTile tile(2, 2, 3, &hooks);

  tile.set_vis_to_player(0);
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map"}));
  EXPECT_TRUE(tile.is_visible(0));
  EXPECT_TRUE(tile.is_mapped(0));
  tile.set_vis_to_player(0);
  EXPECT_EQ(tile.get_unit_vis(0), 2);
  EXPECT_TRUE(hooks.take().empty());

  // Another faction's sight is counted on its own and redraws nothing.
  tile.set_vis_to_player(1);
  EXPECT_TRUE(tile.is_visible(1));
  EXPECT_FALSE(tile.is_visible(2));
  EXPECT_FALSE(tile.is_mapped(2));
  tile.set_invis_to_player(1);
  EXPECT_FALSE(tile.is_visible(1));
  EXPECT_TRUE(tile.is_mapped(1));
  EXPECT_TRUE(hooks.take().empty());

  tile.set_invis_to_player(0);
  EXPECT_EQ(tile.get_unit_vis(0), 1);
  EXPECT_TRUE(hooks.take().empty());
  tile.set_invis_to_player(0);
  EXPECT_FALSE(tile.is_visible(0));
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map"}));
  EXPECT_TRUE(tile.is_mapped(0));

  // The count does not fall below zero.
  tile.set_invis_to_player(0);
  // If the count had gone to -1, the next gain of sight would only bring it back to 0 and the tile
  // would stay dark.
  EXPECT_EQ(tile.get_unit_vis(0), 0);
  tile.set_vis_to_player(0);
  EXPECT_EQ(tile.get_unit_vis(0), 1);
}

// The flag holds back only the fog request; the map is still updated.
TEST(QVTile, FogRedrawIsNotAskedForWhileQueued) {
  RecordingHooks hooks;
  QVTile tile(0, 0, 2, &hooks);
  tile.updateFog = true;
  tile.set_vis_to_player(0);
  EXPECT_EQ(hooks.take(), (Calls{"map"}));
}

// The first sight lifts the count to 1 and it stays there, so five calls' worth of changes would
// still yield a single pair of redraws.
TEST(QVTile, WithNoFogSightNeverExceedsOneAndNeverFalls) {
  RecordingHooks hooks;
  QVTile tile(0, 0, 2, &hooks, -1, false, true);
  EXPECT_FALSE(tile.is_visible(0));
  tile.set_vis_to_player(0);
  tile.set_vis_to_player(0);
  EXPECT_EQ(tile.get_unit_vis(0), 1);
  tile.set_invis_to_player(0);
  EXPECT_EQ(tile.get_unit_vis(0), 1);
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map"}));
}

// The count already starts at 1 here, so even the first sight is no change and asks for no redraw.
TEST(QVTile, WithAllVisibleAndNoFogSightChangesNothing) {
  RecordingHooks hooks;
  QVTile tile(0, 0, 2, &hooks, -1, true, true);
  tile.set_vis_to_player(0);
  tile.set_invis_to_player(0);
  tile.set_invis_to_player(0);
  EXPECT_EQ(tile.get_unit_vis(0), 1);
  EXPECT_TRUE(hooks.take().empty());
}

// Two factions make 0 and 1 the valid numbers. Writes outside that range are reported on standard
// output and dropped, while reads answer false or 0.
TEST(QVTile, FactionNumbersOutsideTheMatchAreRefused) {
  testing::internal::CaptureStdout();
  QVTile tile(1, 2, 2);
  tile.set_vis_to_player(2);
  tile.set_vis_to_player(-1);
  tile.set_invis_to_player(5);
  tile.set_mapped(7, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(tile.is_visible(2));
  EXPECT_FALSE(tile.is_mapped(7));
  EXPECT_EQ(tile.get_unit_vis(-1), 0);
  EXPECT_NE(out.find("no faction 2"), std::string::npos) << out;
}

// The order of the calls is part of the check: the ghost is made before the real unit is hidden,
// and freed before the unit is shown again. The collector of faction 1 is there so that the last
// sighted territory has an owner to remember.
TEST(QVTile, EnemyLeavesAGhostWhenOutOfSightAndShowsAgainWhenSeen) {
  RecordingHooks hooks;
  QVTile tile(0, 0, 2, &hooks);
  tile.add_collector(reinterpret_cast<qv::CommandStation*>(qvtest::fake_unit(20)), 1);
  qvtest::occupy(tile, 1);

  tile.set_vis_to_player(0);
  // No ghost exists at the first sighting, so neither free_ghost nor show_unit is called.
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map", "show_info"}));

  tile.set_invis_to_player(0);
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map", "hide_info", "make_ghost", "hide_unit"}));
  EXPECT_EQ(tile.ghostUnit, hooks.nextGhost);
  EXPECT_EQ(tile.lastSightedTerritory, 1);

  tile.set_vis_to_player(0);
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map", "show_info", "free_ghost", "show_unit"}));
  EXPECT_EQ(tile.ghostUnit, nullptr);
}

// The local faction's own unit brings only the fog and map redraws. An enemy that cannot become a
// ghost still has its quick info shown and hidden, but gets neither make_ghost nor hide_unit.
TEST(QVTile, OwnUnitsAndUnghostableUnitsLeaveNoGhost) {
  RecordingHooks hooks;
  QVTile own(0, 0, 2, &hooks);
  qvtest::occupy(own, 0);
  own.set_vis_to_player(0);
  own.set_invis_to_player(0);
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map", "fog", "map"}));
  EXPECT_EQ(own.lastSightedTerritory, -1);

  hooks.ghostable = false;
  QVTile enemy(1, 0, 2, &hooks);
  qvtest::occupy(enemy, 1);
  enemy.set_vis_to_player(0);
  enemy.set_invis_to_player(0);
  EXPECT_EQ(hooks.take(), (Calls{"fog", "map", "show_info", "fog", "map", "hide_info"}));
  EXPECT_EQ(enemy.ghostUnit, nullptr);
}

// An empty tile reports faction -1, and has_other_player() must not mistake that for a different
// faction.
TEST(QVTile, OccupationAndCollectors) {
  QVTile tile(0, 0, 3);
  EXPECT_FALSE(tile.is_occupied());
  EXPECT_EQ(tile.get_player_number(), -1);
  EXPECT_FALSE(tile.has_other_player(0));
  qvtest::occupy(tile, 2);
  EXPECT_TRUE(tile.is_occupied());
  EXPECT_EQ(tile.get_player_number(), 2);
  EXPECT_TRUE(tile.has_other_player(0));
  EXPECT_FALSE(tile.has_other_player(2));
  tile.clear_unit();
  EXPECT_FALSE(tile.is_occupied());
  EXPECT_EQ(tile.get_player_number(), -1);

  auto* first = reinterpret_cast<qv::CommandStation*>(qvtest::fake_unit(30));
  auto* second = reinterpret_cast<qv::CommandStation*>(qvtest::fake_unit(31));
  // With two collectors the one added first is reported; removing it passes the tile to the next,
  // and removing the last leaves it uncollected.
  tile.add_collector(first, 1);
  tile.add_collector(second, 2);
  EXPECT_EQ(tile.get_collected_station(), first);
  EXPECT_EQ(tile.get_collected_player_number(), 1);
  tile.remove_collector(first);
  EXPECT_EQ(tile.get_collected_station(), second);
  tile.remove_collector(second);
  EXPECT_FALSE(tile.is_collected());
  EXPECT_EQ(tile.get_collected_station(), nullptr);
}
