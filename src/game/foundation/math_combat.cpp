/*
 * Supplies rounding, easing, flight curves, random mesh points and signed conversions as functions
 * without state. The easing functions all reduce to the scalar fbezier and differ only in where
 * they put the two control values; the vector forms run the scalar one on each component.
 * create_path_curve works in the board plane, using the helpers above it to find a direction at
 * every tile centre and turning that into curve handles.
 */
#include "game/foundation/math_combat.h"

#include "game/foundation/qv.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace qv {

namespace {

// Direction in the board plane (y dropped), of unit length, or zero for no direction.
glm::vec3 plane_direction(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d(to.x - from.x, 0.0f, to.z - from.z);
  const float length = glm::length(d);
  // Two centres at the same place on the board have length 0; dividing by it would give NaN
  // handles.
  return length > 0.0f ? d / length : glm::vec3(0.0f);
}

// Turns a board-plane direction about the vertical axis. A positive angle turns clockwise as the
// map is seen from above (x to the right, the board's y, world z, downward).
glm::vec3 turn_on_map(const glm::vec3& v, float angle) {
  // A quarter turn takes (1, 0, 0) to (0, 0, 1), from right to down on the map.
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return glm::vec3(v.x * c - v.z * s, 0.0f, v.x * s + v.z * c);
}

// Tangent at an inner centre: the incoming direction u turned toward the outgoing w by half the
// turn, clockwise when w lies to the right of u, counter-clockwise otherwise (also for a reversal).
glm::vec3 inner_tangent(const glm::vec3& u, const glm::vec3& w) {
  // The dot product uses -u, so acos gives the angle between the two legs at the centre: pi for a
  // straight run, 0 for a reversal. Rounding can push the product of two unit vectors just past 1,
  // where acos returns NaN, hence the clamp.
  const float cos_theta = std::clamp(glm::dot(-u, w), -1.0f, 1.0f);
  // Going right and then down, the legs meet at 90 degrees, so the tangent turns (180 - 90) / 2 =
  // 45 degrees and points diagonally between the two directions.
  const float turn = (std::numbers::pi_v<float> - std::acos(cos_theta)) * 0.5f;
  const glm::vec3 right_of_u(-u.z, 0.0f, u.x);
  return turn_on_map(u, glm::dot(w, right_of_u) > 0.0f ? turn : -turn);
}

}  // namespace

// Halves go toward positive infinity for negative amounts too: -2.5 has floor -3 and fraction 0.5,
// giving -2. The result must fit an int.
int MathCombat::round_amount(double amount) {
  // Compare the fraction rather than adding 0.5, which rounds 0.49999999999999994 up.
  const double whole = std::floor(amount);
  return static_cast<int>(amount - whole >= 0.5 ? whole + 1.0 : whole);
}

double MathCombat::fbezier(double p0, double p1, double p2, double p3, double t) {
  // A timer that runs past the end of its animation therefore rests on the end value instead of
  // overshooting.
  t = std::clamp(t, 0.0, 1.0);
  const double s = 1.0 - t;
  return s * s * s * p0 + 3.0 * s * s * t * p1 + 3.0 * s * t * t * p2 + t * t * t * p3;
}

glm::vec2 MathCombat::fbezier(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2,
                              const glm::vec2& p3, double t) {
  return glm::vec2(fbezier(p0.x, p1.x, p2.x, p3.x, t), fbezier(p0.y, p1.y, p2.y, p3.y, t));
}

glm::vec3 MathCombat::fbezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                              const glm::vec3& p3, double t) {
  return glm::vec3(fbezier(p0.x, p1.x, p2.x, p3.x, t), fbezier(p0.y, p1.y, p2.y, p3.y, t),
                   fbezier(p0.z, p1.z, p2.z, p3.z, t));
}

// The controls lie 5% in from each end, so the motion starts and ends at 0.15 of the even speed
// rather than at zero. From 0 to 1, t = 0.5 gives exactly half way.
double MathCombat::fsmooth(double s, double e, double t) {
  return fbezier(s, s + 0.05 * (e - s), s + 0.95 * (e - s), e, t);
}

glm::vec2 MathCombat::fsmooth(const glm::vec2& s, const glm::vec2& e, double t) {
  return glm::vec2(fsmooth(s.x, e.x, t), fsmooth(s.y, e.y, t));
}

glm::vec3 MathCombat::fsmooth(const glm::vec3& s, const glm::vec3& e, double t) {
  return glm::vec3(fsmooth(s.x, e.x, t), fsmooth(s.y, e.y, t), fsmooth(s.z, e.z, t));
}

// With three of the four values at the end, the remaining distance shrinks as (1 - t) cubed: from
// 0 to 1, t = 0.5 already gives 0.875.
double MathCombat::fsmooth_stop(double s, double e, double t) { return fbezier(s, e, e, e, t); }

glm::vec2 MathCombat::fsmooth_stop(const glm::vec2& s, const glm::vec2& e, double t) {
  return glm::vec2(fsmooth_stop(s.x, e.x, t), fsmooth_stop(s.y, e.y, t));
}

glm::vec3 MathCombat::fsmooth_stop(const glm::vec3& s, const glm::vec3& e, double t) {
  return glm::vec3(fsmooth_stop(s.x, e.x, t), fsmooth_stop(s.y, e.y, t), fsmooth_stop(s.z, e.z, t));
}

// The mirror image of fsmooth_stop: progress is t cubed, so from 0 to 1, t = 0.5 gives 0.125.
double MathCombat::fsmooth_start(double s, double e, double t) { return fbezier(s, s, s, e, t); }

glm::vec2 MathCombat::fsmooth_start(const glm::vec2& s, const glm::vec2& e, double t) {
  return glm::vec2(fsmooth_start(s.x, e.x, t), fsmooth_start(s.y, e.y, t));
}

glm::vec3 MathCombat::fsmooth_start(const glm::vec3& s, const glm::vec3& e, double t) {
  return glm::vec3(fsmooth_start(s.x, e.x, t), fsmooth_start(s.y, e.y, t),
                   fsmooth_start(s.z, e.z, t));
}

// The first control equals the start, so the speed begins at zero; the second stops short of the
// end, so the value arrives still moving. From 0 to 1, t = 0.5 gives about 0.293.
double MathCombat::fsmooth_curve(double s, double e, double t) {
  return fbezier(s, s, e - 0.55213 * (e - s), e, t);
}

glm::vec2 MathCombat::fsmooth_curve(const glm::vec2& s, const glm::vec2& e, double t) {
  return glm::vec2(fsmooth_curve(s.x, e.x, t), fsmooth_curve(s.y, e.y, t));
}

glm::vec3 MathCombat::fsmooth_curve(const glm::vec3& s, const glm::vec3& e, double t) {
  return glm::vec3(fsmooth_curve(s.x, e.x, t), fsmooth_curve(s.y, e.y, t),
                   fsmooth_curve(s.z, e.z, t));
}

platform::Curve3D MathCombat::create_path_curve(std::span<const glm::vec3> centres) {
  platform::Curve3D curve;
  const std::size_t n = centres.size();
  if (n == 0) return curve;
  if (n == 1) {
    curve.add_point(centres[0]);
    return curve;
  }
  const float tile_half_height = static_cast<float>(QV::TILE_HALF_HEIGHT);
  const float long_handle = PATH_HANDLE_LONG_FACTOR * tile_half_height;
  const float short_handle = PATH_HANDLE_SHORT_FACTOR * tile_half_height;

  // The ends have a single neighbour, so their handles follow that one leg and are a third as long
  // as the inner ones.
  const glm::vec3 first = plane_direction(centres[0], centres[1]) * short_handle;
  curve.add_point(centres[0], -first, first);
  // With two centres this loop does not run and the curve is the straight leg between them.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const glm::vec3 u = plane_direction(centres[i - 1], centres[i]);
    const glm::vec3 w = plane_direction(centres[i], centres[i + 1]);
    const glm::vec3 handle = inner_tangent(u, w) * long_handle;
    // The two handles are exact opposites, which keeps the direction of flight continuous through
    // the centre; unequal directions would show as a kink.
    curve.add_point(centres[i], -handle, handle);
  }
  const glm::vec3 last = plane_direction(centres[n - 2], centres[n - 1]) * short_handle;
  curve.add_point(centres[n - 1], -last, last);
  return curve;
}

std::optional<glm::vec3> MathCombat::get_random_point_on_mesh(
    const platform::MeshData& mesh, platform::Random& random) {
  const std::vector<glm::vec3> faces = mesh.get_faces();
  const std::size_t triangles = faces.size() / 3;
  if (triangles == 0) return std::nullopt;
  const std::size_t t = static_cast<std::size_t>(random.randi()) % triangles;
  const glm::vec3& a = faces[3 * t];
  const glm::vec3& b = faces[3 * t + 1];
  const glm::vec3& c = faces[3 * t + 2];
  // The draws are separate statements so that their order is fixed; changing it would give
  // different points for the same random sequence.
  const float r1 = static_cast<float>(random.randf());
  const float r2 = static_cast<float>(random.randf());
  glm::vec3 p = a + (b - a) * r1;
  // With r1 and r2 both 0.5, the corners a, b and c weigh 0.25, 0.25 and 0.5.
  p = p + (c - p) * r2;
  return p;
}

int MathCombat::u8_to_s8(int value) {
  // The sum is taken in 64 bits because adding 128 to a large int could overflow. The remainder of
  // a negative number is negative in C++, so 256 is added and the remainder taken again. For 200:
  // 328 % 256 = 72, and 72 - 128 = -56.
  const std::int64_t low = ((static_cast<std::int64_t>(value) + 128) % 256 + 256) % 256;
  return static_cast<int>(low - 128);
}

int MathCombat::u16_to_s16(int value) {
  // Same steps as u8_to_s8 with 16 bits: 40000 gives 72768 % 65536 = 7232, then 7232 - 32768 =
  // -25536.
  const std::int64_t low = ((static_cast<std::int64_t>(value) + 32768) % 65536 + 65536) % 65536;
  return static_cast<int>(low - 32768);
}

}  // namespace qv
