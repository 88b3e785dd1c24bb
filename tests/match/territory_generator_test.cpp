/*
 * Checks how a set of tiles becomes closed outlines: create_boundaries() walks the edge tiles of
 * each connected patch and each hole, and the curve functions turn those walks into closed 3D
 * curves. The tests go from one tile to full patches, looking at step counts, walking direction
 * and the points of the curves. The last one runs both stages through generate_curves() with a
 * task record.
 */
#include "game/match/territory_generator.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/foundation/qv.h"
#include "support/board_fixture.h"

namespace {

using qv::QV;
using qv::TerritoryGenerator;
using Tiles = std::vector<const qv::QVTile*>;

class BoundaryWalkTest : public ::testing::Test {
 protected:
  // Owns the tiles that at() points to, so boundaries must not be used after the fixture is gone.
  // Each test gets a fresh board.
  std::unique_ptr<qv::Arena> arena = qvtest::make_arena(12, 12);
  const qv::QVTile* at(int x, int y) const { return arena->get_tile(x, y); }

  // Twice the signed area of the walk's tile centres on the map (x right, y down): positive for a
  // walk that runs clockwise as the map is seen.
  static double winding(const TerritoryGenerator::Boundary& boundary) {
    // Sums the cross product of each pair of successive centres, wrapping from the last to the
    // first. The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, twice its area and
    // positive. A single tile gives 0.
    double sum = 0.0;
    for (std::size_t i = 0; i < boundary.size(); ++i) {
      const auto& a = boundary[i].origin->worldLoc;
      const auto& b = boundary[(i + 1) % boundary.size()].origin->worldLoc;
      sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
  }
};

// Four points stand half a tile height from the centre, and a fifth repeats the first to close the
// curve.
TEST_F(BoundaryWalkTest, OneTileGivesACircle) {
  const auto boundaries = TerritoryGenerator::create_boundaries({at(4, 4)});
  ASSERT_EQ(boundaries.size(), 1u);
  ASSERT_EQ(boundaries[0].size(), 1u);
  const auto curves = TerritoryGenerator::create_boundary_curves(boundaries);
  ASSERT_EQ(curves.size(), 1u);
  const platform::Curve3D& circle = curves[0];
  ASSERT_EQ(circle.get_point_count(), 5);
  EXPECT_EQ(circle.get_point_position(0), circle.get_point_position(4));
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(glm::distance(circle.get_point_position(i), at(4, 4)->get_world_loc_3d()), QV::TILE_HALF_HEIGHT, 1e-4);
}

TEST_F(BoundaryWalkTest, TwoNeighboursTurnBackAtBothEnds) {
  const auto boundaries = TerritoryGenerator::create_boundaries({at(4, 4), at(4, 5)});
  ASSERT_EQ(boundaries.size(), 1u);
  ASSERT_EQ(boundaries[0].size(), 2u);
  // With only two tiles, the walk leaves each one toward the neighbour it came from.
  for (const auto& step : boundaries[0]) EXPECT_EQ(step.next, step.previous);
  EXPECT_EQ(TerritoryGenerator::create_boundary_curve(boundaries[0]).get_point_count(), 5);
}

// The middle tile is visited twice, once on each side, so three tiles give four steps. Each end
// where the walk turns back takes extra curve points, and the last point repeats the first.
TEST_F(BoundaryWalkTest, AColumnIsWalkedDownTheEastAndUpTheWest) {
  const qv::QVTile* north = at(4, 3);
  const qv::QVTile* middle = at(4, 4);
  const qv::QVTile* south = at(4, 5);
  const auto boundaries = TerritoryGenerator::create_boundaries({north, middle, south});
  ASSERT_EQ(boundaries.size(), 1u);
  const auto& walk = boundaries[0];
  ASSERT_EQ(walk.size(), 4u);
  EXPECT_EQ(walk[0].origin, north);
  EXPECT_EQ(walk[1].origin, middle);
  EXPECT_EQ(walk[2].origin, south);
  EXPECT_EQ(walk[3].origin, middle);
  const platform::Curve3D curve = TerritoryGenerator::create_boundary_curve(walk);
  ASSERT_EQ(curve.get_point_count(), 7);
  EXPECT_EQ(curve.get_point_position(0), middle->get_top_left());
  EXPECT_EQ(curve.get_point_position(1), north->get_top());
  EXPECT_EQ(curve.get_point_position(4), south->get_bottom());
  EXPECT_EQ(curve.get_point_position(6), curve.get_point_position(0));
  // Equal handles at the shared point keep the curve smooth where it closes.
  EXPECT_EQ(curve.get_point_out(6), curve.get_point_out(0));
  // The way down runs east of the column, the way back west of it.
  EXPECT_GT(curve.get_point_position(2).x, middle->worldLoc.x);
  EXPECT_LT(curve.get_point_position(5).x, middle->worldLoc.x);
  for (int i = 0; i < curve.get_point_count(); ++i) {
    EXPECT_FALSE(std::isnan(curve.get_point_out(i).x));
    // The handles have no height, so the curve stays flat on the map.
    EXPECT_NEAR(curve.get_point_out(i).y, 0.0f, 1e-6);
  }
}

TEST_F(BoundaryWalkTest, APatchAndItsHolesGetTheirOwnWalks) {
  // A tile with its six neighbours: one ring, the centre is no boundary tile.
  Tiles flower{at(5, 5)};
  for (qv::QVTile* t : at(5, 5)->get_surrounding()) flower.push_back(t);
  auto boundaries = TerritoryGenerator::create_boundaries(flower);
  ASSERT_EQ(boundaries.size(), 1u);
  EXPECT_EQ(boundaries[0].size(), 6u);

  // A 6 x 6 block without one inner tile: the outer ring clockwise, the hole counter-clockwise.
  Tiles block;
  for (int x = 2; x < 8; ++x)
    for (int y = 2; y < 8; ++y)
      if (!(x == 4 && y == 4)) block.push_back(at(x, y));
  boundaries = TerritoryGenerator::create_boundaries(block);
  ASSERT_EQ(boundaries.size(), 2u);
  // The outer ring of a 6 x 6 block has 4 * 6 - 4 = 20 tiles; the hole is lined by its six
  // neighbours.
  EXPECT_EQ(boundaries[0].size(), 20u);
  EXPECT_EQ(boundaries[1].size(), 6u);
  EXPECT_GT(winding(boundaries[0]), 0.0);
  EXPECT_LT(winding(boundaries[1]), 0.0);
  EXPECT_EQ(TerritoryGenerator::create_boundary_curves(boundaries).size(), 2u);
}

// Every tile here borders both the outside and the hole, yet only one walk results. Its direction
// depends on which tile comes first in the input, so reordering the list can reverse the curve.
TEST_F(BoundaryWalkTest, ARingOneTileThickGetsOneWalkChosenByItsFirstTile) {
  const auto around = at(5, 5)->get_surrounding();
  Tiles northFirst(around.begin(), around.end());
  auto boundaries = TerritoryGenerator::create_boundaries(northFirst);
  ASSERT_EQ(boundaries.size(), 1u);
  EXPECT_EQ(boundaries[0].size(), 6u);
  EXPECT_GT(winding(boundaries[0]), 0.0);

  Tiles southFirst(northFirst);
  // Index 3 is the neighbour straight below the centre, half a turn from the one above.
  std::rotate(southFirst.begin(), southFirst.begin() + 3, southFirst.end());
  boundaries = TerritoryGenerator::create_boundaries(southFirst);
  ASSERT_EQ(boundaries.size(), 1u);
  EXPECT_EQ(boundaries[0].size(), 6u);
  EXPECT_LT(winding(boundaries[0]), 0.0);
}

TEST_F(BoundaryWalkTest, BoardEdgesAreBoundariesAndOddInputEnds) {
  Tiles all;
  for (const auto& t : arena->get_arena()) all.push_back(t.get());
  auto boundaries = TerritoryGenerator::create_boundaries(all);
  ASSERT_EQ(boundaries.size(), 1u);
  // Places off the board count as outside, which leaves 4 * 12 - 4 = 44 edge tiles.
  EXPECT_EQ(boundaries[0].size(), 44u);

  // Repeated tiles and far-apart pieces still end, with a bounded walk each.
  boundaries = TerritoryGenerator::create_boundaries({at(1, 1), at(1, 1), at(1, 2), at(9, 9), at(1, 1)});
  // Tiles (1, 1) and (1, 2) form one piece and (9, 9) the other; the repeats of (1, 1) add no
  // walk.
  EXPECT_EQ(boundaries.size(), 2u);
  for (const auto& b : boundaries) EXPECT_LE(b.size(), 6u * 6u);
}

// Cancelling before the call must leave both results empty, so a reader can tell cancellation from
// an empty list. The second, live record with the same tiles shows that the flag alone makes the
// difference.
TEST_F(BoundaryWalkTest, CancelledRecordStoresNoCurves) {
  qv::TerritoryCurveTrac task(Tiles{at(3, 3), at(3, 4)});
  task.cancelled = true;
  TerritoryGenerator::generate_curves(task);
  EXPECT_FALSE(task.territory.has_value());
  EXPECT_FALSE(task.boundaryCurves.has_value());

  qv::TerritoryCurveTrac live(Tiles{at(3, 3), at(3, 4)});
  TerritoryGenerator::generate_curves(live);
  ASSERT_TRUE(live.boundaryCurves.has_value());
  EXPECT_EQ(live.boundaryCurves->size(), 1u);
}

}  // namespace
