#include "game/board/cyclic_curve.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};

// The frame that walks along the curve: its origin and its x axis (its -Z axis points along the
// way, +Y up, so that +X is the right-hand side of the direction of travel).
struct Frame {
  glm::vec3 origin{0.0f};
  glm::vec3 x{1.0f, 0.0f, 0.0f};

  // Turns -Z towards `target`; a target at the origin or straight above keeps the frame as it is.
  void look_at(const glm::vec3& target) {
    const glm::vec3 forward = target - origin;
    const glm::vec3 right = glm::cross(forward, UP);
    const float length = glm::length(right);
    if (!(length > 1e-6f)) return;
    x = right / length;
  }
};

}  // namespace

platform::SurfaceArrays CyclicCurve::build_surface(const platform::Curve3D& curve, float width, float offset,
                                                   int segments) {
  platform::SurfaceArrays arrays;
  const int n = curve.get_point_count();
  if (n < 2) return arrays;
  const int s = std::clamp(segments, 1, MAX_SEGMENTS);
  const int sections = (n - 1) * s;
  arrays.positions.reserve(static_cast<std::size_t>(sections) * 2);
  const float right = width * 0.5f + offset;
  const float left = -width * 0.5f + offset;

  Frame frame;
  frame.origin = curve.get_point_position(0);
  frame.look_at(curve.interpolate(0, 1.0f / static_cast<float>(s)));
  const float height = frame.origin.y;
  auto emit = [&]() {
    arrays.positions.push_back(frame.origin + frame.x * right);
    arrays.positions.push_back(frame.origin + frame.x * left);
    arrays.uvs.emplace_back(0.0f, 0.5f);
    arrays.uvs.emplace_back(1.0f, 0.5f);
  };
  emit();
  for (int i = 0; i < n - 1; ++i) {
    for (int k = 0; k < s; ++k) {
      if (i == 0 && k == 0) continue;  // the first cross-section, placed above
      const glm::vec3 at = k == 0 ? curve.get_point_position(i)
                                  : curve.interpolate(i, static_cast<float>(k) / static_cast<float>(s));
      frame.look_at(at);
      frame.origin = glm::vec3(at.x, height, at.z);
      emit();
    }
  }
  arrays.normals.assign(arrays.positions.size(), UP);

  arrays.indices.reserve(static_cast<std::size_t>(sections) * 6);
  for (int q = 0; q < sections - 1; ++q) {
    const auto a = static_cast<std::uint32_t>(2 * q);
    arrays.indices.insert(arrays.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  const auto a = static_cast<std::uint32_t>((sections - 1) * 2);
  arrays.indices.insert(arrays.indices.end(), {a, a + 1, 0u, a + 1, 1u, 0u});
  return arrays;
}

void CyclicCurve::update_geometry(const platform::Curve3D& curve) {
  if (curve.get_point_count() < 2) return;
  if (!ownMesh_) {
    ownMesh_ = std::make_shared<platform::MeshData>();
    mesh = ownMesh_;
  }
  ownMesh_->add_surface(build_surface(curve, width, offset, segments));
}

void CyclicCurve::update_geometries(const std::vector<platform::Curve3D>& curves) {
  // A new mesh each time: the renderer may still hold the old one for the frame being drawn.
  ownMesh_.reset();
  mesh.reset();
  for (const platform::Curve3D& curve : curves) update_geometry(curve);
}

}  // namespace qv
