/*
 * Checks the sums behind movement and combat: easing, Bezier points, rounding of amounts, curves
 * through tile centres, random points on a mesh and signed readings of integers. Many expected
 * values are plain numbers in tables that a loop runs through. For curves, TilePath makes tiles
 * for Math::create_path_curve along with the centres they should give, while other tests pass
 * points straight to MathCombat::create_path_curve. The mesh tests draw from seeded sources, so
 * their numbers can be repeated.
 */
#include "game/foundation/math_combat.h"

#include "game/match/qv_math.h"
#include "game/match/qvtile.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <memory>
#include <utility>
#include <cstdint>
#include <vector>

using qv::MathCombat;
using qv::Math;

namespace {

// Centre of tile (x, y) on the board: columns 0.75 of a tile width apart, odd columns shifted
// down by half a tile height.
glm::vec3 centre(int x, int y) {
  // A tile is 16 wide and 13.8564 high, so columns are 12 apart; 8 and 6.9282 move from the corner
  // to the middle. Tile (1, 1) comes to x = 12 + 8 = 20 and z = 13.8564 + 6.9282 + 6.9282 =
  // 27.7128.
  const float a = static_cast<float>(x) * 16.0f * 0.75f + 8.0f;
  const float b = static_cast<float>(y) * 13.8564f + 6.9282f + (x % 2 != 0 ? 6.9282f : 0.0f);
  return glm::vec3(a, 0.0f, b);
}

// Holds one route twice, as tiles and as the centres expected from them. The raw pointers in path
// refer to objects owned by tiles, so they are valid only while this object lives; unique_ptr
// keeps each tile at its address while the vector grows.
struct TilePath {
  explicit TilePath(std::initializer_list<std::pair<int, int>> coords) {
    for (const auto& [x, y] : coords) {
      tiles.push_back(std::make_unique<qv::QVTile>(x, y, 2));
      path.push_back(tiles.back().get());
      centres.push_back(centre(x, y));
    }
  }
  std::vector<std::unique_ptr<qv::QVTile>> tiles;
  std::vector<qv::QVTile*> path;
  std::vector<glm::vec3> centres;
};

void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Measures to the baked sample points, not to the line between them, so even a point exactly on
// the curve can be up to half a bake interval away.
float distance_to_baked(const platform::Curve3D& curve, const glm::vec3& p) {
  float best = 1e30f;
  for (const glm::vec3& q : curve.get_baked_points()) best = std::min(best, glm::length(q - p));
  return best;
}

constexpr float LONG_HANDLE = 5.19615f;
constexpr float SHORT_HANDLE = 1.73205f;

}  // namespace

TEST(MathCombat, EasingFractionsAndEnds) {
  using Ease = double (*)(double, double, double);
  struct Case {
    const char* name;
    Ease ease;
    double at_quarter, at_half, at_three_quarters;
  };
  // Fractions of the way covered at each t. The fsmooth_start row is t cubed, 0.25 giving
  // 0.015625, and fsmooth_stop is its mirror, 1 - 0.75 cubed = 0.578125. The four-digit figures
  // are rounded, which the tolerance of 5e-5 allows for.
  const Case cases[] = {
      {"fsmooth", &MathCombat::fsmooth, 0.1703, 0.5, 0.8297},
      {"fsmooth_stop", &MathCombat::fsmooth_stop, 0.578125, 0.875, 0.984375},
      {"fsmooth_start", &MathCombat::fsmooth_start, 0.015625, 0.125, 0.421875},
      {"fsmooth_curve", &MathCombat::fsmooth_curve, 0.0786, 0.2930, 0.6108},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.ease(0.0, 1.0, 0.25), c.at_quarter, 5e-5) << c.name;
    EXPECT_NEAR(c.ease(0.0, 1.0, 0.5), c.at_half, 5e-5) << c.name;
    EXPECT_NEAR(c.ease(0.0, 1.0, 0.75), c.at_three_quarters, 5e-5) << c.name;
    // Ends, and t clamped to 0..1.
    EXPECT_DOUBLE_EQ(c.ease(200.0, 40.0, 0.0), 200.0) << c.name;
    EXPECT_DOUBLE_EQ(c.ease(200.0, 40.0, 1.0), 40.0) << c.name;
    EXPECT_DOUBLE_EQ(c.ease(200.0, 40.0, -0.5), 200.0) << c.name;
    EXPECT_DOUBLE_EQ(c.ease(200.0, 40.0, 7.0), 40.0) << c.name;
    // The fraction of the way does not depend on where the way lies.
    EXPECT_NEAR(c.ease(200.0, 40.0, 0.25), 200.0 - 160.0 * c.ease(0.0, 1.0, 0.25), 1e-9) << c.name;
  }
  // 200 - 160 * 0.578125 = 107.5, and at half time 200 - 160 * 0.875 = 60.
  EXPECT_DOUBLE_EQ(MathCombat::fsmooth_stop(200, 40, 0.25), 107.5);
  EXPECT_DOUBLE_EQ(MathCombat::fsmooth_stop(200, 40, 0.5), 60.0);
}

TEST(MathCombat, VectorEasingWorksComponentByComponent) {
  const glm::vec3 s(1, -4, 30);
  const glm::vec3 e(-2, 8, 10);
  for (const double t : {0.0, 0.3, 0.75, 1.0}) {
    const glm::vec3 v = MathCombat::fsmooth(s, e, t);
    const glm::vec2 w = MathCombat::fsmooth_curve(glm::vec2(s), glm::vec2(e), t);
    const glm::vec3 x = MathCombat::fsmooth_stop(s, e, t);
    const glm::vec3 y = MathCombat::fsmooth_start(s, e, t);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(v[i], MathCombat::fsmooth(s[i], e[i], t), 1e-5);
      EXPECT_NEAR(x[i], MathCombat::fsmooth_stop(s[i], e[i], t), 1e-5);
      EXPECT_NEAR(y[i], MathCombat::fsmooth_start(s[i], e[i], t), 1e-5);
    }
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(w[i], MathCombat::fsmooth_curve(s[i], e[i], t), 1e-5);
  }
}

TEST(MathCombat, BezierMatchesAHandComputedValue) {
  // At t = 0.3 the weights are 0.343, 0.441, 0.189 and 0.027:
  // 0.343 * 1 + 0.441 * 5 + 0.189 * (-3) + 0.027 * 2 = 2.035.
  EXPECT_NEAR(MathCombat::fbezier(1.0, 5.0, -3.0, 2.0, 0.3), 2.035, 1e-12);
  const glm::vec2 v = MathCombat::fbezier(glm::vec2(1, 0), glm::vec2(5, 1), glm::vec2(-3, 1),
                                          glm::vec2(2, 0), 0.3);
  EXPECT_NEAR(v.x, 2.035f, 1e-5f);
  // The y values 0, 1, 1, 0 leave just the middle weights: 0.441 + 0.189.
  EXPECT_NEAR(v.y, 0.63f, 1e-5f);
}

TEST(MathCombat, AmountsRoundToTheNearestWithHalvesUp) {
  struct Case {
    const char* what;
    double amount;
    int expected;
  };
  // 0.49999999999999994 is the largest double below a half: adding 0.5 to it rounds to 1.0, so a
  // plain floor(x + 0.5) would give 1. For -2.5, std::round would give -3, away from zero. The
  // Aurora at 7 in a cloud gives 2.1 - 0.42 = 1.68, hence 2.
  const Case cases[] = {
      {"a half goes up", 2.5, 3},
      {"just below a half goes down", 0.49999999999999994, 0},
      {"nighthawk on gaumond, open space", 8.0 * (10.0 / 10.0), 8},
      {"nighthawk at 5 on thananos", 2.0 * (5.0 / 10.0), 1},
      {"aurora at 7 on aurora in a cloud", 3.0 * 0.7 - 0.2 * (3.0 * 0.7), 2},
      {"station on nighthawk, asteroid in a cloud", 8.0 - 0.6 * 8.0, 3},
      {"nighthawk striking back with 6 left", 8.0 * (6.0 / 10.0), 5},
      {"zero", 0.0, 0},
      {"negative half goes up", -2.5, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(MathCombat::round_amount(c.amount), c.expected) << c.what;
}

TEST(MathCombat, TwoTilePathHasShortHandlesAlongTheLine) {
  const TilePath tiles{{2, 3}, {3, 3}};
  const std::vector<glm::vec3>& path = tiles.centres;
  const platform::Curve3D curve = Math::create_path_curve(tiles.path);
  ASSERT_EQ(curve.get_point_count(), 2);
  const glm::vec3 dir = glm::normalize(path[1] - path[0]);
  for (int i = 0; i < 2; ++i) {
    expect_near(curve.get_point_position(i), path[static_cast<std::size_t>(i)]);
    expect_near(curve.get_point_out(i), dir * SHORT_HANDLE);
    expect_near(curve.get_point_in(i), -dir * SHORT_HANDLE);
  }
  // The handles lie on the line between the centres, so the curve is straight and as long as their
  // distance.
  EXPECT_NEAR(curve.get_baked_length(), glm::length(path[1] - path[0]), 1e-3f);
}

TEST(MathCombat, FiveTilePathPassesThroughEveryCentre) {
  // East-south-east, east-north-east, south, south-west: a zig-zag, a turn and a bend.
  const TilePath tiles{{0, 1}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
  const std::vector<glm::vec3>& path = tiles.centres;
  platform::Curve3D curve = Math::create_path_curve(tiles.path);
  // With samples 0.5 apart, a point of the curve lies within about 0.25 of one, which the limit of
  // 0.26 below relies on.
  curve.set_bake_interval(0.5f);
  ASSERT_EQ(curve.get_point_count(), 5);
  for (std::size_t i = 0; i < path.size(); ++i) {
    expect_near(curve.get_point_position(static_cast<int>(i)), path[i]);
    EXPECT_LT(distance_to_baked(curve, path[i]), 0.26f) << i;
    EXPECT_NEAR(glm::length(curve.get_point_out(static_cast<int>(i))),
                i == 0 || i + 1 == path.size() ? SHORT_HANDLE : LONG_HANDLE, 1e-4f);
  }
  expect_near(curve.interpolate_baked(0.0f), path.front());
  expect_near(curve.interpolate_baked(curve.get_baked_length()), path.back());

  // At (1, 1) the way down to the south-east turns up to the north-east: the tangent is east.
  expect_near(curve.get_point_out(1), glm::vec3(LONG_HANDLE, 0, 0));
  // At (2, 1) the way east-north-east turns south, to the right: the tangent halves the turn,
  // clockwise, between east-north-east (-30 degrees) and south (+90 degrees).
  const float a = glm::radians(30.0f);
  expect_near(curve.get_point_out(2), glm::vec3(std::cos(a), 0, std::sin(a)) * LONG_HANDLE);
  expect_near(curve.get_point_in(2), -curve.get_point_out(2));
  // At (2, 2) the way south turns south-west, to the right again: the tangent points south-south-west.
  const float b = glm::radians(120.0f);
  // South is 90 and south-west 150 degrees, so halfway is 120; z grows to the south, which makes
  // angles increase clockwise.
  expect_near(curve.get_point_out(3), glm::vec3(std::cos(b), 0, std::sin(b)) * LONG_HANDLE);
  // Last point: along the last step.
  expect_near(curve.get_point_out(4), glm::normalize(path[4] - path[3]) * SHORT_HANDLE);
}

TEST(MathCombat, PathTurnsAreMirroredAndAReversalTurnsCounterClockwise) {
  const glm::vec3 o(0, 0, 0);
  const glm::vec3 east(10, 0, 0);
  struct Case {
    const char* what;
    glm::vec3 next;
    glm::vec3 tangent;
  };
  const float r = std::sqrt(0.5f);
  // The tangent of a turn equals the normalised sum of both directions: east (1, 0, 0) and south
  // (0, 0, 1) give (r, 0, r) with r = 0.7071. In a reversal east and west cancel out and the sum
  // has no direction, so north, a quarter turn from east, is expected instead.
  const Case cases[] = {
      {"straight on", {20, 0, 0}, {1, 0, 0}},
      {"right turn (south)", {10, 0, 10}, {r, 0, r}},
      {"left turn (north)", {10, 0, -10}, {r, 0, -r}},
      {"reversal", {0, 0, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    const std::vector<glm::vec3> path = {o, east, c.next};
    const platform::Curve3D curve = MathCombat::create_path_curve(path);
    expect_near(curve.get_point_out(1), c.tangent * LONG_HANDLE);
  }
}

TEST(MathCombat, ShortPathsGiveShortCurves) {
  EXPECT_EQ(MathCombat::create_path_curve(std::vector<glm::vec3>{}).get_point_count(), 0);
  EXPECT_EQ(Math::create_path_curve(std::vector<qv::QVTile*>{}).get_point_count(), 0);
  const std::vector<glm::vec3> one = {centre(4, 4)};
  const platform::Curve3D curve = MathCombat::create_path_curve(one);
  ASSERT_EQ(curve.get_point_count(), 1);
  expect_near(curve.interpolate_baked(3.0f), one[0]);

  // A centre given twice in a row has no direction: its handles are zero, never NaN.
  const std::vector<glm::vec3> repeated = {centre(1, 1), centre(1, 1), centre(2, 1)};
  const platform::Curve3D stutter = MathCombat::create_path_curve(repeated);
  ASSERT_EQ(stutter.get_point_count(), 3);
  for (int i = 0; i < 3; ++i) {
    // Normalising the zero step between the two equal centres would divide zero by zero, and a NaN
    // handle would spread into the baked length checked below.
    const glm::vec3 out = stutter.get_point_out(i);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.z)) << i;
  }
  EXPECT_TRUE(std::isfinite(stutter.get_baked_length()));
}

namespace {

// An indexed cube of side 1 around the origin, two triangles to a face. Bits 0, 1 and 2 of the
// corner number choose the sign of x, y and z: corner 5 has bits 0 and 2 set and lies at (0.5,
// -0.5, 0.5).
platform::MeshData cube_mesh() {
  platform::SurfaceArrays s;
  for (int i = 0; i < 8; ++i) {
    s.positions.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  }
  s.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  platform::MeshData mesh;
  mesh.add_surface(s);
  return mesh;
}

}  // namespace

TEST(MathCombat, RandomPointsLieOnTheMesh) {
  const platform::MeshData cube = cube_mesh();
  platform::Random random(7);
  for (int i = 0; i < 500; ++i) {
    const auto p = MathCombat::get_random_point_on_mesh(cube, random);
    ASSERT_TRUE(p.has_value());
    // On the surface of this cube the largest coordinate, signs aside, is 0.5; a point inside
    // gives less and one outside more.
    const float m = std::max({std::abs(p->x), std::abs(p->y), std::abs(p->z)});
    EXPECT_NEAR(m, 0.5f, 1e-6f);
  }
}

TEST(MathCombat, RandomPointFollowsItsDraws) {
  platform::MeshData mesh;
  platform::SurfaceArrays s;
  s.positions = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 9}, {8, 0, 9}, {0, 0, 17}};
  mesh.add_surface(s);
  // The same seed twice: one source makes the point, the other replays its draws.
  platform::Random random(99);
  platform::Random replay(99);
  for (int i = 0; i < 20; ++i) {
    const auto p = MathCombat::get_random_point_on_mesh(mesh, random);
    ASSERT_TRUE(p.has_value());
    // The draws must be repeated in the order the code under test makes them: the triangle, the
    // step toward b, the step toward c. With r1 = r2 = 0.5 on the first triangle the point goes
    // from (0, 0, 0) to (2, 0, 0) and then to (1, 2, 0).
    const std::uint32_t triangle = replay.randi() % 2;
    const float r1 = static_cast<float>(replay.randf());
    const float r2 = static_cast<float>(replay.randf());
    const glm::vec3 a = s.positions[3 * triangle];
    const glm::vec3 b = s.positions[3 * triangle + 1];
    const glm::vec3 c = s.positions[3 * triangle + 2];
    const glm::vec3 toward_b = a + (b - a) * r1;
    expect_near(*p, toward_b + (c - toward_b) * r2, 1e-5f);
  }

  // Nothing to pick from: no point and no draw.
  EXPECT_FALSE(MathCombat::get_random_point_on_mesh(platform::MeshData{}, random));
  // Both sources still agree, so the empty mesh used up no number.
  EXPECT_EQ(random.randi(), replay.randi());
}

TEST(MathCombat, SignedReadings) {
  struct Case {
    int value, s8, s16;
  };
  // The readings keep the low 8 or 16 bits and take the top one as the sign. 32767 has the low
  // byte 255, hence -1; 32768 has the low byte 0, but as 16 bits it is 32768 - 65536 = -32768.
  const Case cases[] = {
      {0, 0, 0},         {127, 127, 127},         {128, -128, 128},     {255, -1, 255},
      {32767, -1, 32767}, {32768, 0, -32768},     {65535, -1, -1},      {256, 0, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathCombat::u8_to_s8(c.value), c.s8) << c.value;
    EXPECT_EQ(MathCombat::u16_to_s16(c.value), c.s16) << c.value;
  }
}
