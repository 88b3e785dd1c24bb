/*
 * Pins down how a Bézier path through points with in and out handles is baked into points at even
 * distances, and how positions are then looked up by distance or by segment and parameter. Two
 * helper curves, a straight line and a quarter circle, have lengths and positions that can be
 * worked out by hand. Tests change points or the bake interval and ask again, so the baked data
 * has to follow without an explicit bake call.
 */
#include "platform/math/curve3d.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// A tolerance of 0 asks for exact equality, and a NaN component fails at any tolerance.
void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A straight segment of length 10 along x whose handles bunch the parameter toward the ends, so
// that equal parameter steps are not equal distances.
platform::Curve3D straight_curve() {
  platform::Curve3D curve;
  // Handles are offsets from their point, so the x control values are 0, 4, 6 and 10. At t = 0.25
  // that gives 2.6875, not the 2.5 of an even spread.
  curve.add_point(glm::vec3(0, 0, 0), glm::vec3(0), glm::vec3(4, 0, 0));
  curve.add_point(glm::vec3(10, 0, 0), glm::vec3(-4, 0, 0), glm::vec3(0));
  return curve;
}

// The usual Bézier quarter circle of radius 10 around the origin, from +x to +z.
constexpr float RADIUS = 10.0f;
platform::Curve3D quarter_circle() {
  // With this factor the middle of the curve lies on the circle: at t = 0.5 both x and z are 5 +
  // 3/8 * 5.5228 = 7.071, which is 10 / sqrt(2).
  const float h = RADIUS * 0.5522847498f;
  platform::Curve3D curve;
  curve.add_point(glm::vec3(RADIUS, 0, 0), glm::vec3(0), glm::vec3(0, 0, h));
  curve.add_point(glm::vec3(0, 0, RADIUS), glm::vec3(h, 0, 0), glm::vec3(0));
  return curve;
}

}  // namespace

TEST(Curve3D, StraightCurveIsBakedAtEvenDistances) {
  platform::Curve3D curve = straight_curve();
  curve.set_bake_interval(2.0f);
  EXPECT_NEAR(curve.get_baked_length(), 10.0f, 1e-3f);
  const auto& baked = curve.get_baked_points();
  ASSERT_EQ(baked.size(), 6u);
  for (std::size_t i = 0; i < baked.size(); ++i) {
    expect_near(baked[i], glm::vec3(2.0f * static_cast<float>(i), 0, 0), 1e-3f);
  }
  // These offsets fall between baked points. On a line the linear and the cubic lookup must agree,
  // also in the first and last span, where one neighbour is missing.
  for (const float offset : {0.5f, 3.0f, 7.25f, 9.9f}) {
    expect_near(curve.interpolate_baked(offset), glm::vec3(offset, 0, 0), 1e-3f);
    expect_near(curve.interpolate_baked(offset, true), glm::vec3(offset, 0, 0), 1e-3f);
  }
}

TEST(Curve3D, LengthNotAMultipleOfTheIntervalEndsWithAShortSpan) {
  platform::Curve3D curve = straight_curve();
  curve.set_bake_interval(3.0f);
  const auto& baked = curve.get_baked_points();
  ASSERT_EQ(baked.size(), 5u);  // 0, 3, 6, 9 and the end at 10
  expect_near(baked.back(), glm::vec3(10, 0, 0), 0.0f);
  // Half way through the last span, which is 1 long. Weighting by the interval of 3 instead would
  // give about 9.17.
  expect_near(curve.interpolate_baked(9.5f), glm::vec3(9.5f, 0, 0), 1e-3f);
}

TEST(Curve3D, QuarterCircleLengthAndPointsFollowTheArc) {
  platform::Curve3D curve = quarter_circle();
  curve.set_bake_interval(0.5f);
  const float arc = std::numbers::pi_v<float> * RADIUS / 2.0f;
  EXPECT_NEAR(curve.get_baked_length(), arc, 0.01f);
  for (const bool cubic : {false, true}) {
    for (float offset = 0.0f; offset <= arc; offset += 0.37f) {
      const glm::vec3 p = curve.interpolate_baked(offset, cubic);
      EXPECT_NEAR(glm::length(p), RADIUS, cubic ? 0.01f : 0.05f) << offset;
      // Distance along a circle is radius times angle.
      EXPECT_NEAR(std::atan2(p.z, p.x) * RADIUS, offset, 0.02f) << offset;
    }
  }
}

TEST(Curve3D, OffsetsClampAtTheEnds) {
  platform::Curve3D curve = quarter_circle();
  curve.set_bake_interval(2.0f);
  const float length = curve.get_baked_length();
  const glm::vec3 first(RADIUS, 0, 0);
  const glm::vec3 last(0, 0, RADIUS);
  struct Case {
    float offset;
    glm::vec3 expected;
  };
  // NaN counts as the start and infinity as the end. The zero tolerance below means that clamping
  // gives the end points exactly, in cubic mode too.
  const Case cases[] = {
      {0.0f, first},         {-3.0f, first},   {std::numeric_limits<float>::quiet_NaN(), first},
      {length, last},        {length + 5.0f, last},
      {std::numeric_limits<float>::infinity(), last},
  };
  for (const Case& c : cases) {
    for (const bool cubic : {false, true}) {
      expect_near(curve.interpolate_baked(c.offset, cubic), c.expected, 0.0f);
    }
  }
}

TEST(Curve3D, EmptyAndSinglePointCurves) {
  platform::Curve3D curve;
  EXPECT_EQ(curve.get_baked_length(), 0.0f);
  EXPECT_TRUE(curve.get_baked_points().empty());
  expect_near(curve.interpolate_baked(1.0f), glm::vec3(0), 0.0f);
  expect_near(curve.interpolate(0, 0.5f), glm::vec3(0), 0.0f);

  curve.add_point(glm::vec3(1, 2, 3));
  EXPECT_EQ(curve.get_baked_length(), 0.0f);
  ASSERT_EQ(curve.get_baked_points().size(), 1u);
  expect_near(curve.interpolate_baked(5.0f), glm::vec3(1, 2, 3), 0.0f);
}

TEST(Curve3D, ChangesRebake) {
  platform::Curve3D curve = straight_curve();
  curve.set_bake_interval(2.0f);
  EXPECT_EQ(curve.get_baked_points().size(), 6u);
  curve.set_bake_interval(0.5f);
  // 10 / 0.5 is 20 spans, hence 21 points; a bake kept from the earlier interval would still hold
  // 6.
  EXPECT_EQ(curve.get_baked_points().size(), 21u);
  for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()}) {
    curve.set_bake_interval(bad);
    EXPECT_EQ(curve.get_bake_interval(), 0.5f);
  }

  // The new segment is straight and 5 long, so the length is 10 + 5. Moving its end to z = 8 makes
  // that 10 + 8.
  curve.add_point(glm::vec3(10, 0, 5));
  EXPECT_NEAR(curve.get_baked_length(), 15.0f, 1e-3f);
  curve.set_point_position(2, glm::vec3(10, 0, 8));
  EXPECT_NEAR(curve.get_baked_length(), 18.0f, 1e-3f);
  curve.clear_points();
  EXPECT_EQ(curve.get_point_count(), 0);
  EXPECT_EQ(curve.get_baked_length(), 0.0f);
}

TEST(Curve3D, PointsAndSegmentInterpolation) {
  platform::Curve3D curve;
  curve.add_point(glm::vec3(0, 0, 0), glm::vec3(0), glm::vec3(0, 0, 3));
  curve.add_point(glm::vec3(6, 0, 0), glm::vec3(0, 0, 3), glm::vec3(0));
  curve.add_point(glm::vec3(3, 1, 0), glm::vec3(0), glm::vec3(0), 1);  // inserted in the middle
  ASSERT_EQ(curve.get_point_count(), 3);
  expect_near(curve.get_point_position(1), glm::vec3(3, 1, 0), 0.0f);
  // The insertion moved the old second point to index 2, and its handles must move with it.
  expect_near(curve.get_point_in(2), glm::vec3(0, 0, 3), 0.0f);
  expect_near(curve.get_point_out(0), glm::vec3(0, 0, 3), 0.0f);
  expect_near(curve.get_point_position(7), glm::vec3(0), 0.0f);

  // Segment 0: control points (0,0,0), (0,0,3), (3,1,0), (3,1,0); at t = 0.5 the weights are
  // 1/8, 3/8, 3/8, 1/8.
  expect_near(curve.interpolate(0, 0.5f), glm::vec3(1.5f, 0.5f, 1.125f), 1e-6f);
  expect_near(curve.interpolate(-1, 0.5f), glm::vec3(0), 0.0f);
  // No segment starts at the last point, so t has no effect and that point comes back.
  expect_near(curve.interpolate(2, 0.5f), glm::vec3(6, 0, 0), 0.0f);
  expect_near(curve.interpolate(1, 1.0f), glm::vec3(6, 0, 0), 1e-6f);
}
