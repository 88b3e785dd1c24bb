// Territory ribbons: cross-sections along closed curves, the closing quad, one surface per curve,
// the sideways offset, and curves that cannot make a ribbon.

#include "game/board/cyclic_curve.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "game/match/territory_generator.h"
#include "game/match/qvtile.h"

namespace {

using qv::CyclicCurve;

platform::Curve3D straight_loop() {
  // A thin rectangle walked clockwise on the map (x east, z south): east along z = 0 first.
  platform::Curve3D curve;
  curve.add_point({0, 0, 0});
  curve.add_point({40, 0, 0});
  curve.add_point({40, 0, 20});
  curve.add_point({0, 0, 20});
  curve.add_point({0, 0, 0});
  return curve;
}

TEST(CyclicCurve, TheCircleAroundOneTileIsAClosedRingOf48CrossSections) {
  qv::QVTile tile(4, 3, 2);
  const platform::Curve3D circle = qv::TerritoryGenerator::create_boundary_circle(tile);
  ASSERT_EQ(circle.get_point_count(), 5);
  const platform::SurfaceArrays s = CyclicCurve::build_surface(circle, 5.0f, 0.0f, 12);
  ASSERT_EQ(s.positions.size(), 96u);
  ASSERT_EQ(s.indices.size(), 48u * 6u);
  EXPECT_TRUE(s.validate().empty()) << s.validate();
  for (std::size_t v = 0; v < s.positions.size(); ++v) {
    EXPECT_EQ(s.normals[v], glm::vec3(0, 1, 0));
    EXPECT_EQ(s.uvs[v], v % 2 == 0 ? glm::vec2(0.0f, 0.5f) : glm::vec2(1.0f, 0.5f));
    // Every pair is 5 apart, centred on the circle of radius 6.9282 (between chords and arc).
    if (v % 2 == 0) {
      EXPECT_NEAR(glm::distance(s.positions[v], s.positions[v + 1]), 5.0f, 1e-3f);
      const glm::vec3 mid = (s.positions[v] + s.positions[v + 1]) * 0.5f;
      EXPECT_NEAR(glm::distance(mid, tile.get_world_loc_3d()), 6.9282f, 0.35f);
    }
  }
  // The closing quad joins the last cross-section to the first.
  const std::vector<std::uint32_t> closing(s.indices.end() - 6, s.indices.end());
  EXPECT_EQ(closing, (std::vector<std::uint32_t>{94, 95, 0, 95, 1, 0}));
  const std::vector<std::uint32_t> firstQuad(s.indices.begin(), s.indices.begin() + 6);
  EXPECT_EQ(firstQuad, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
  // The outer edge of a clockwise ring is its left-hand side: the right-hand vertices are inside.
  for (std::size_t v = 0; v < s.positions.size(); v += 2) {
    EXPECT_LT(glm::distance(s.positions[v], tile.get_world_loc_3d()),
              glm::distance(s.positions[v + 1], tile.get_world_loc_3d()));
  }
}

TEST(CyclicCurve, OneSurfacePerCurveAndAnEmptyListRemovesTheMesh) {
  CyclicCurve ribbon;
  EXPECT_EQ(ribbon.mesh, nullptr);
  qv::QVTile a(1, 1, 2), b(6, 2, 2), c(9, 7, 2);
  ribbon.update_geometries({qv::TerritoryGenerator::create_boundary_circle(a), straight_loop(),
                            qv::TerritoryGenerator::create_boundary_circle(c)});
  ASSERT_NE(ribbon.mesh, nullptr);
  ASSERT_EQ(ribbon.mesh->get_surface_count(), 3);
  EXPECT_EQ(ribbon.mesh->get_surface_arrays(1).positions.size(), 4u * 12u * 2u);
  const auto before = ribbon.mesh;
  ribbon.update_geometries({qv::TerritoryGenerator::create_boundary_circle(b)});
  EXPECT_NE(ribbon.mesh, before) << "a new mesh, so that the one being drawn stays whole";
  EXPECT_EQ(ribbon.mesh->get_surface_count(), 1);
  EXPECT_EQ(before->get_surface_count(), 3);
  ribbon.update_geometries({});
  EXPECT_EQ(ribbon.mesh, nullptr);

  // Curves that make no ribbon add nothing.
  platform::Curve3D single;
  single.add_point({1, 0, 1});
  ribbon.update_geometry(single);
  ribbon.update_geometry(platform::Curve3D{});
  EXPECT_EQ(ribbon.mesh, nullptr);
}

TEST(CyclicCurve, OffsetMovesBothEdgesToTheRightOfTheWayByItsAmount) {
  const platform::Curve3D loop = straight_loop();
  const platform::SurfaceArrays centred = CyclicCurve::build_surface(loop, 4.0f, 0.0f, 4);
  const platform::SurfaceArrays shifted = CyclicCurve::build_surface(loop, 4.0f, 1.5f, 4);
  ASSERT_EQ(centred.positions.size(), 32u);
  // Cross-section 1 lies on the first (eastward) side (the curve's own interpolation, its handles
  // at the points, puts it at x = 6.25): right-hand is south (+z).
  EXPECT_NEAR(centred.positions[2].x, 6.25f, 1e-4f);
  EXPECT_NEAR(centred.positions[2].z, 2.0f, 1e-4f);
  EXPECT_NEAR(centred.positions[3].z, -2.0f, 1e-4f);
  EXPECT_NEAR(shifted.positions[2].z, 3.5f, 1e-4f);
  EXPECT_NEAR(shifted.positions[3].z, -0.5f, 1e-4f);
  // On the southward side (x = 40, cross-section 5) right-hand is west (-x).
  EXPECT_NEAR(centred.positions[10].x, 38.0f, 1e-4f);
  EXPECT_NEAR(shifted.positions[10].x, 36.5f, 1e-4f);
  EXPECT_NEAR(shifted.positions[11].x, 40.5f, 1e-4f);
  // With offset 0 each pair is centred on the curve.
  for (std::size_t v = 0; v < centred.positions.size(); v += 2) {
    const glm::vec3 mid = (centred.positions[v] + centred.positions[v + 1]) * 0.5f;
    const bool onSide = std::abs(mid.z) < 1e-3f || std::abs(mid.z - 20.0f) < 1e-3f ||
                        std::abs(mid.x) < 1e-3f || std::abs(mid.x - 40.0f) < 1e-3f;
    EXPECT_TRUE(onSide) << v;
  }
}

TEST(CyclicCurve, PointsOnTopOfEachOtherKeepTheLastDirectionInsteadOfBreakingTheRibbon) {
  platform::Curve3D curve;
  curve.add_point({5, 0, 5});
  curve.add_point({5, 0, 5});
  curve.add_point({15, 0, 5});
  curve.add_point({5, 0, 5});
  for (const float segments : {1.0f, 12.0f}) {
    const platform::SurfaceArrays s = CyclicCurve::build_surface(curve, 5.0f, 0.0f, static_cast<int>(segments));
    for (const glm::vec3& p : s.positions) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    for (std::size_t v = 0; v < s.positions.size(); v += 2) {
      EXPECT_NEAR(glm::distance(s.positions[v], s.positions[v + 1]), 5.0f, 1e-3f);
    }
  }
  // Segments are kept within 1 to 256.
  EXPECT_EQ(CyclicCurve::build_surface(straight_loop(), 5.0f, 0.0f, 0).positions.size(), 4u * 1u * 2u);
  EXPECT_EQ(CyclicCurve::build_surface(straight_loop(), 5.0f, 0.0f, 1000).positions.size(), 4u * 256u * 2u);
}

}  // namespace
