/*
 * Finds where a segment first meets a triangle mesh by taking the segment into mesh space, testing
 * the triangles one by one and carrying the nearest hit back to the world. The work is done in
 * doubles and narrowed to float only in the result. The mesh overload just fetches the corners and
 * hands them on.
 */
#include "platform/math/ray_mesh.h"

#include "platform/render/mesh_data.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <vector>

namespace platform {

std::optional<RayHit> intersect_segment(std::span<const glm::vec3> faces, const glm::mat4& transform,
                                        const glm::vec3& from, const glm::vec3& to) {
  if (from == to) return std::nullopt;
  const glm::dmat4 world(transform);
  const double det = glm::determinant(world);
  // The negated comparison also rejects a NaN determinant. A uniform scale of 0.00001 gives 1e-15
  // and counts as not invertible.
  if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) return std::nullopt;
  const glm::dmat4 local_from_world = glm::inverse(world);

  // The segment in mesh space, parameterised over 0..1; an affine map keeps the parameter, so the
  // nearest hit in mesh space is the nearest in the world too.
  const glm::dvec3 origin(local_from_world * glm::dvec4(glm::dvec3(from), 1.0));
  const glm::dvec3 dir = glm::dvec3(local_from_world * glm::dvec4(glm::dvec3(to), 1.0)) - origin;

  // Any value above 1 means no hit yet, since accepted hits have t in (0, 1].
  double best_t = 2.0;
  glm::dvec3 best_normal(0.0);
  // Leftover corners that make no full triangle are ignored: 7 corners are read as 6.
  const std::size_t count = faces.size() - faces.size() % 3;
  for (std::size_t i = 0; i < count; i += 3) {
    const glm::dvec3 a(faces[i]);
    const glm::dvec3 e1 = glm::dvec3(faces[i + 1]) - a;
    const glm::dvec3 e2 = glm::dvec3(faces[i + 2]) - a;
    const glm::dvec3 normal = glm::cross(e1, e2);
    const double area2 = glm::length(normal);
    if (!(area2 > 1e-12)) continue;

    // Möller-Trumbore, both sides.
    const glm::dvec3 p = glm::cross(dir, e2);
    const double d = glm::dot(e1, p);
    // d is -dot(dir, normal), so scaling the limit by both lengths makes this a test of the angle
    // alone, whatever the size of triangle or segment.
    if (std::abs(d) <= 1e-12 * area2 * glm::length(dir)) continue;  // parallel to the plane
    const double inv = 1.0 / d;
    const glm::dvec3 s = origin - a;
    const double u = glm::dot(s, p) * inv;
    if (u < 0.0 || u > 1.0) continue;
    const glm::dvec3 q = glm::cross(s, e1);
    const double v = glm::dot(dir, q) * inv;
    if (v < 0.0 || u + v > 1.0) continue;
    const double t = glm::dot(e2, q) * inv;
    // On equal t the earlier triangle wins, which settles hits on a shared edge.
    if (t <= 0.0 || t > 1.0 || t >= best_t) continue;
    best_t = t;
    best_normal = normal;
  }
  if (best_t > 1.0) return std::nullopt;

  const glm::dvec3 hit_local = origin + dir * best_t;
  const glm::dvec3 hit(world * glm::dvec4(hit_local, 1.0));
  // The inverse transpose keeps the normal perpendicular to the surface under uneven scaling,
  // where the plain matrix would tilt it.
  glm::dvec3 normal = glm::normalize(glm::transpose(glm::inverse(glm::dmat3(world))) * best_normal);
  const glm::dvec3 world_dir = glm::dvec3(to) - glm::dvec3(from);
  if (glm::dot(normal, world_dir) > 0.0) normal = -normal;

  RayHit result;
  result.position = glm::vec3(hit);
  result.normal = glm::vec3(normal);
  result.distance = static_cast<float>(glm::length(hit - glm::dvec3(from)));
  return result;
}

std::optional<RayHit> intersect_segment(const MeshData& mesh, const glm::mat4& transform,
                                        const glm::vec3& from, const glm::vec3& to) {
  // The span only views this vector, so it must outlive the call; the returned hit holds plain
  // values.
  const std::vector<glm::vec3> faces = mesh.get_faces();
  return intersect_segment(std::span<const glm::vec3>(faces), transform, from, to);
}

}  // namespace platform
