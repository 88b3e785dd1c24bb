#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace platform {

// A 3D curve of cubic Bézier segments. Each point has an incoming and an outgoing handle given
// relative to the point; segment i runs from point i to point i + 1 with the control points
// point[i] + out[i] and point[i + 1] + in[i + 1].
//
// For sampling by distance the curve is baked: it is measured along its arc and resampled into
// points spaced `bake_interval` apart along the arc (the last one at the curve's end, closer when
// the length is not a multiple of the interval). The baked length is the arc length of the curve.
//
// Baking happens lazily on the first query after a change, so the query functions write an
// internal cache: use one curve from one thread at a time (hand it over between threads under a
// lock, as any other unshared object).
class Curve3D {
 public:
  static constexpr float DEFAULT_BAKE_INTERVAL = 0.2f;

  struct Point {
    glm::vec3 position{0.0f};
    glm::vec3 in{0.0f};
    glm::vec3 out{0.0f};
  };

  // Inserts a point before `index`; an index that is negative or past the end appends it.
  void add_point(const glm::vec3& position, const glm::vec3& in = glm::vec3(0.0f),
                 const glm::vec3& out = glm::vec3(0.0f), int index = -1);
  void clear_points();

  int get_point_count() const { return static_cast<int>(points_.size()); }
  // Out-of-range indices give the zero vector.
  glm::vec3 get_point_position(int index) const;
  glm::vec3 get_point_in(int index) const;
  glm::vec3 get_point_out(int index) const;
  // Out-of-range indices are ignored.
  void set_point_position(int index, const glm::vec3& position);
  void set_point_in(int index, const glm::vec3& in);
  void set_point_out(int index, const glm::vec3& out);

  // The Bézier value at parameter t of segment `segment` (t is not clamped). A segment before the
  // first gives the first point, one at or past the last point gives the last point, and an empty
  // curve gives the zero vector.
  glm::vec3 interpolate(int segment, float t) const;

  // Values that are not positive and finite are ignored.
  void set_bake_interval(float interval);
  float get_bake_interval() const { return bake_interval_; }

  // Arc length of the whole curve; 0 with fewer than two points.
  float get_baked_length() const;

  // The point at distance `offset` along the curve, between baked points either linearly or with a
  // cubic blend whose slopes come from the neighbouring baked points (a straight curve stays
  // straight, and the blend follows bends more closely than the chords). Offsets clamp at the ends:
  // 0 or less (or NaN) gives the first point, the baked length or more gives the last point, so a
  // mover that overshoots its curve stays on the curve's end. An empty curve gives the zero vector.
  glm::vec3 interpolate_baked(float offset, bool cubic = false) const;

  // The baked points: the first is point 0, the last is the last point, and consecutive points are
  // `bake_interval` apart along the arc (except the last pair).
  const std::vector<glm::vec3>& get_baked_points() const;

 private:
  void bake() const;
  void mark_dirty() { baked_dirty_ = true; }

  std::vector<Point> points_;
  float bake_interval_ = DEFAULT_BAKE_INTERVAL;

  mutable bool baked_dirty_ = true;
  mutable std::vector<glm::vec3> baked_points_;
  mutable float baked_length_ = 0.0f;
};

}  // namespace platform
