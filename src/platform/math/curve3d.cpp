/*
 * Stores control points with handles and answers queries on the cubic curve through them, either
 * by segment and parameter or by distance. Edits just mark the cache dirty; the next distance
 * query runs bake, which measures the curve on a dense polyline and resamples it at even steps of
 * arc length. interpolate_baked can then find its span by a division instead of a search, which
 * relies on point k lying at k times the interval.
 */
#include "platform/math/curve3d.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Works in doubles so that the many small steps summed in bake lose little precision.
glm::dvec3 bezier(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& p2,
                  const glm::dvec3& p3, double t) {
  const double s = 1.0 - t;
  return s * s * s * p0 + 3.0 * s * s * t * p1 + 3.0 * s * t * t * p2 + t * t * t * p3;
}

// Cubic Hermite blend over a span of length h between b and c, with the slopes mb and mc (change
// of position per unit of distance) at its ends.
glm::vec3 hermite(const glm::vec3& b, const glm::vec3& mb, const glm::vec3& c, const glm::vec3& mc,
                  float h, float t) {
  // At t = 0 the weights leave just b, at t = 1 just c, so neighbouring spans meet. Multiplying
  // the slopes by h turns change per unit of distance into change per unit of t.
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * b + (t3 - 2.0f * t2 + t) * h * mb +
         (-2.0f * t3 + 3.0f * t2) * c + (t3 - t2) * h * mc;
}

// Dense samples per segment: about 16 per bake interval of the control polygon, within bounds
// that keep short segments smooth and absurd ones finite.
constexpr double kSamplesPerInterval = 16.0;
constexpr int kMinSamples = 16;
constexpr int kMaxSamples = 1 << 16;

}  // namespace

void Curve3D::add_point(const glm::vec3& position, const glm::vec3& in, const glm::vec3& out,
                        int index) {
  const Point point{position, in, out};
  // With three points, index 3 appends just as -1 does, while index 1 puts the new point between
  // the first two.
  if (index < 0 || index >= get_point_count()) {
    points_.push_back(point);
  } else {
    points_.insert(points_.begin() + index, point);
  }
  mark_dirty();
}

void Curve3D::clear_points() {
  points_.clear();
  mark_dirty();
}

glm::vec3 Curve3D::get_point_position(int index) const {
  if (index < 0 || index >= get_point_count()) return glm::vec3(0.0f);
  return points_[static_cast<std::size_t>(index)].position;
}

glm::vec3 Curve3D::get_point_in(int index) const {
  if (index < 0 || index >= get_point_count()) return glm::vec3(0.0f);
  return points_[static_cast<std::size_t>(index)].in;
}

glm::vec3 Curve3D::get_point_out(int index) const {
  if (index < 0 || index >= get_point_count()) return glm::vec3(0.0f);
  return points_[static_cast<std::size_t>(index)].out;
}

void Curve3D::set_point_position(int index, const glm::vec3& position) {
  // A rejected index returns before mark_dirty, so the baked data stays usable.
  if (index < 0 || index >= get_point_count()) return;
  points_[static_cast<std::size_t>(index)].position = position;
  mark_dirty();
}

void Curve3D::set_point_in(int index, const glm::vec3& in) {
  if (index < 0 || index >= get_point_count()) return;
  points_[static_cast<std::size_t>(index)].in = in;
  mark_dirty();
}

void Curve3D::set_point_out(int index, const glm::vec3& out) {
  if (index < 0 || index >= get_point_count()) return;
  points_[static_cast<std::size_t>(index)].out = out;
  mark_dirty();
}

glm::vec3 Curve3D::interpolate(int segment, float t) const {
  // The empty test must come first, as front() and back() need a point. With a single point,
  // segment 0 already falls under the last-point case.
  if (points_.empty()) return glm::vec3(0.0f);
  if (segment < 0) return points_.front().position;
  if (segment >= get_point_count() - 1) return points_.back().position;
  const Point& a = points_[static_cast<std::size_t>(segment)];
  const Point& b = points_[static_cast<std::size_t>(segment) + 1];
  return glm::vec3(bezier(glm::dvec3(a.position), glm::dvec3(a.position + a.out),
                          glm::dvec3(b.position + b.in), glm::dvec3(b.position), t));
}

void Curve3D::set_bake_interval(float interval) {
  // Written as a negated comparison so that NaN is refused too. bake divides by the interval and
  // steps by it, so it must stay positive and finite.
  if (!(interval > 0.0f) || !std::isfinite(interval)) return;
  if (interval == bake_interval_) return;
  bake_interval_ = interval;
  mark_dirty();
}

float Curve3D::get_baked_length() const {
  bake();
  return baked_length_;
}

// The reference is to the cache itself: its contents change at the first query after an edit, so
// copy the points to keep them.
const std::vector<glm::vec3>& Curve3D::get_baked_points() const {
  bake();
  return baked_points_;
}

glm::vec3 Curve3D::interpolate_baked(float offset, bool cubic) const {
  bake();
  if (baked_points_.empty()) return glm::vec3(0.0f);
  // The negated test sends NaN to the first point as well.
  if (baked_points_.size() == 1 || !(offset > 0.0f)) return baked_points_.front();
  if (offset >= baked_length_) return baked_points_.back();

  // Two or more baked points are certain here, so the subtraction cannot wrap.
  const std::size_t last_span = baked_points_.size() - 2;
  const double interval = bake_interval_;
  // The cap matters when bake folded a remainder into the last span. With interval 1 and length
  // 3.0005 the points lie at 0, 1, 2 and the end; offset 3.0002 divides to 3 but belongs to span
  // 2.
  const std::size_t idx =
      std::min(static_cast<std::size_t>(std::floor(static_cast<double>(offset) / interval)),
               last_span);
  const double span_start = static_cast<double>(idx) * interval;
  // The last span has its own length. With interval 1 and length 3.5, offset 3.25 lies in span 3,
  // which is 0.5 long, so frac is 0.5.
  const double span = idx == last_span ? static_cast<double>(baked_length_) - span_start : interval;
  const float frac =
      span > 0.0 ? static_cast<float>(std::clamp((offset - span_start) / span, 0.0, 1.0)) : 1.0f;

  const glm::vec3& b = baked_points_[idx];
  const glm::vec3& c = baked_points_[idx + 1];
  if (!cubic) return b + (c - b) * frac;

  // Slopes from the neighbouring baked points, weighted by their real distances (the last span
  // is shorter); one-sided at the ends of the curve, so a straight curve stays straight.
  const auto offset_of = [&](std::size_t k) {
    return k + 1 == baked_points_.size() ? static_cast<double>(baked_length_)
                                         : static_cast<double>(k) * interval;
  };
  const auto slope = [&](std::size_t from, std::size_t to) {
    const double ds = offset_of(to) - offset_of(from);
    return ds > 0.0 ? (baked_points_[to] - baked_points_[from]) / static_cast<float>(ds)
                    : glm::vec3(0.0f);
  };
  const glm::vec3 mb = slope(idx > 0 ? idx - 1 : idx, idx + 1);
  // In that 3.5 example, span 2 takes this slope from the points at 2 and 3.5 and divides by 1.5,
  // not by 2.
  const glm::vec3 mc = slope(idx, idx + 2 < baked_points_.size() ? idx + 2 : idx + 1);
  return hermite(b, mb, c, mc, static_cast<float>(span), frac);
}

void Curve3D::bake() const {
  if (!baked_dirty_) return;
  // Cleared before the early returns, so an empty or one-point curve is not baked again on each
  // query.
  baked_dirty_ = false;
  baked_points_.clear();
  baked_length_ = 0.0f;
  if (points_.empty()) return;
  if (points_.size() == 1) {
    baked_points_.push_back(points_.front().position);
    return;
  }

  // Dense polyline along the curve with the running arc length at each sample.
  const double interval = bake_interval_;
  std::vector<glm::dvec3> dense{glm::dvec3(points_.front().position)};
  // Runs parallel to dense: distance[i] is the length of the polyline up to dense[i].
  std::vector<double> distance{0.0};
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    const glm::dvec3 p0(points_[i].position);
    const glm::dvec3 p1(points_[i].position + points_[i].out);
    const glm::dvec3 p2(points_[i + 1].position + points_[i + 1].in);
    const glm::dvec3 p3(points_[i + 1].position);
    // The control polygon is never shorter than its segment, so it gives a cheap upper estimate of
    // the length. With interval 0.2, a polygon of 2 asks for 160 samples.
    const double polygon = glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2);
    const double wanted = std::ceil(polygon / interval * kSamplesPerInterval);
    const int samples =
        static_cast<int>(std::clamp(wanted, static_cast<double>(kMinSamples),
                                    static_cast<double>(kMaxSamples)));
    for (int s = 1; s <= samples; ++s) {
      // Ends exactly on p3, where the next segment starts, so rounding leaves no gap.
      const glm::dvec3 p = s == samples ? p3 : bezier(p0, p1, p2, p3, static_cast<double>(s) / samples);
      // Must run before dense grows, because dense.back() has to be the previous sample.
      distance.push_back(distance.back() + glm::length(p - dense.back()));
      dense.push_back(p);
    }
  }
  const double total = distance.back();

  // Resample at every whole interval along the arc. A remainder shorter than a thousandth of the
  // interval is folded into the last span rather than leaving a sliver of a span at the end.
  baked_points_.push_back(points_.front().position);
  // Targets only increase, so j never moves back and one pass over the samples is enough. The
  // search stays in bounds because each target is below the total, the last entry of distance.
  std::size_t j = 1;
  for (std::size_t k = 1;; ++k) {
    // Multiplied afresh rather than summed, so rounding errors do not build up along a long curve.
    const double target = static_cast<double>(k) * interval;
    if (!(target < total - interval * 1e-3)) break;
    while (distance[j] < target) ++j;
    const double step = distance[j] - distance[j - 1];
    // Places the target between its two samples: distances 0.9 and 1.1 with target 1.0 give 0.5.
    const double f = step > 0.0 ? (target - distance[j - 1]) / step : 0.0;
    baked_points_.push_back(glm::vec3(dense[j - 1] + (dense[j] - dense[j - 1]) * f));
  }
  // The true end point is added even when the total is 0, so two or more control points give at
  // least two baked ones.
  baked_points_.push_back(points_.back().position);
  baked_length_ = static_cast<float>(total);
}

}  // namespace platform
