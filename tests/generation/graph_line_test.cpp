#include "game/generation/graph_line.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace {

using platform::SurfaceArrays;

float mitre(const SurfaceArrays& s, std::size_t pair) {
  return glm::length(s.positions[2 * pair] - s.positions[2 * pair + 1]);
}

}  // namespace

TEST(GraphLine, TwoPointsMakeFourVerticesAndTwoTriangles) {
  const SurfaceArrays s = qv::GraphLine::ribbon({{0, 0}, {10, 0}}, 2.0, 10.0, 0.0, 0.0);
  ASSERT_EQ(s.vertex_count(), 4u);
  EXPECT_EQ(s.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(s.positions[0], glm::vec3(0, 1, 0));
  EXPECT_EQ(s.positions[1], glm::vec3(0, -1, 0));
  EXPECT_EQ(s.positions[2], glm::vec3(10, 1, 0));
  EXPECT_EQ(s.positions[3], glm::vec3(10, -1, 0));
  EXPECT_EQ(s.uvs[0], glm::vec2(0, 0));
  EXPECT_EQ(s.uvs[3], glm::vec2(1, 1));
  EXPECT_EQ(qv::GraphLine::ribbon({{0, 0}}, 2.0, 10.0).vertex_count(), 0u);
}

TEST(GraphLine, MitresAreTheWidthOnStraightRunsAndLongerAtTurns) {
  const SurfaceArrays straight = qv::GraphLine::ribbon({{0, 0}, {5, 0}, {10, 0}, {20, 0}}, 3.0, 20.0);
  EXPECT_NEAR(mitre(straight, 1), 3.0f, 1e-5f);
  EXPECT_NEAR(mitre(straight, 2), 3.0f, 1e-5f);
  // A right-angle turn, either way: the mitre is width x sqrt 2 and lies along the bisector.
  for (const float turn : {10.0f, -10.0f}) {
    const SurfaceArrays bent = qv::GraphLine::ribbon({{0, 0}, {10, 0}, {10, turn}}, 2.0, 20.0);
    ASSERT_EQ(bent.vertex_count(), 6u);
    EXPECT_NEAR(mitre(bent, 1), 2.0f * std::sqrt(2.0f), 1e-5f);
    const glm::vec3 mid = (bent.positions[2] + bent.positions[3]) * 0.5f;
    EXPECT_NEAR(mid.x, 10.0f, 1e-5f);
    EXPECT_NEAR(mid.y, 0.0f, 1e-5f);
    // The last pair lies across the second segment, at its end.
    EXPECT_NEAR(bent.positions[4].y, turn, 1e-5f);
    EXPECT_NEAR(bent.positions[5].y, turn, 1e-5f);
    EXPECT_NEAR(std::abs(bent.positions[4].x - bent.positions[5].x), 2.0f, 1e-5f);
  }
}

TEST(GraphLine, ExtensionsShiftTheTextureCoordinate) {
  // A line of length 3 + 4 = 7, the longest of its series, with extensions -5 and 5: it starts at
  // -5 / 7 and ends exactly at 1.
  const SurfaceArrays s = qv::GraphLine::ribbon({{0, 0}, {3, 0}, {3, 4}}, 1.0, 7.0, -5.0, 5.0);
  EXPECT_FLOAT_EQ(s.uvs[0].x, -5.0f / 7.0f);
  EXPECT_FLOAT_EQ(s.uvs[2].x, -2.0f / 7.0f);
  EXPECT_FLOAT_EQ(s.uvs[5].x, 1.0f);
  EXPECT_NEAR(s.positions[0].x, -5.0f, 1e-5f);
  EXPECT_NEAR(s.positions[4].y, 9.0f, 1e-5f);
}

TEST(GraphLine, NoLengthToMeasureAgainstOrATurnStraightBackGiveAFiniteRibbon) {
  auto finite = [](const SurfaceArrays& s) {
    for (const glm::vec3& p : s.positions)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    for (const glm::vec2& uv : s.uvs)
      if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return false;
    return true;
  };
  // maxLength 0: the line is measured against its own length (-1 + 10 + 0) and still ends at 1.
  const SurfaceArrays unmeasured = qv::GraphLine::ribbon({{0, 0}, {4, 0}, {10, 0}}, 2.0, 0.0);
  ASSERT_TRUE(finite(unmeasured));
  EXPECT_FLOAT_EQ(unmeasured.uvs.front().x, -1.0f / 9.0f);
  EXPECT_FLOAT_EQ(unmeasured.uvs.back().x, 1.0f);
  // A line of no length at all is shown whole from the start.
  const SurfaceArrays point = qv::GraphLine::ribbon({{3, 3}, {3, 3}}, 2.0, 0.0, 0.0, 0.0);
  ASSERT_TRUE(finite(point));
  for (const glm::vec2& uv : point.uvs) EXPECT_EQ(uv, glm::vec2(0.0f));
  // Back along the same segment: the joint is cut square, the width across.
  const SurfaceArrays back = qv::GraphLine::ribbon({{0, 0}, {10, 0}, {2, 0}}, 2.0, 20.0);
  ASSERT_TRUE(finite(back));
  EXPECT_NEAR(mitre(back, 1), 2.0f, 1e-5f);
}

TEST(GraphLine, RevealWaitsForTheDelayAndThenRunsOverItsLength) {
  qv::GraphLine line;
  line.create_mesh({{0, 0}, {1, 1}}, 1.0, 2.0, {1, 0, 0, 1});
  EXPECT_EQ(line.shader, qv::GraphLine::SHADER);
  ASSERT_NE(line.mesh, nullptr);
  line.delay = 0.3;
  line.play();
  EXPECT_TRUE(line.is_playing());
  line.update(0.29);
  EXPECT_EQ(line.perc, 0.0);
  line.update(0.26);
  EXPECT_NEAR(line.perc, 0.5, 1e-9);
  EXPECT_TRUE(line.is_playing());
  line.update(0.26);
  EXPECT_DOUBLE_EQ(line.perc, 1.0);
  EXPECT_FALSE(line.is_playing());
  // A reveal of no length completes at once.
  line.length = 0.0;
  line.delay = 0.0;
  line.play();
  line.update(0.0);
  EXPECT_DOUBLE_EQ(line.perc, 1.0);
  EXPECT_FALSE(line.is_playing());
}
