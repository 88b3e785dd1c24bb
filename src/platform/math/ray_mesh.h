#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <span>

namespace platform {

class MeshData;

struct RayHit {
  glm::vec3 position{0.0f};  // where the segment first meets the mesh, in world space
  glm::vec3 normal{0.0f};    // unit normal of the triangle hit, turned to face the segment's start
  float distance = 0.0f;     // from the segment's start to `position`, in world units
};

// Casts the segment from `from` to `to` (world space) against a triangle mesh placed in the world
// by `transform` (mesh space to world space). `faces` holds three corners per triangle in mesh
// space (as `MeshData::get_faces` gives them). Triangles count from both sides, like a concave
// collision shape: a segment that starts inside a closed mesh hits its inner side, and the normal
// then points inward, toward the start. A hit exactly at the start does not count, nor does a
// degenerate triangle. Returns the nearest hit, or none (also for a zero-length segment or a
// transform that cannot be inverted).
std::optional<RayHit> intersect_segment(std::span<const glm::vec3> faces, const glm::mat4& transform,
                                        const glm::vec3& from, const glm::vec3& to);

// The same against every triangle surface of `mesh`.
std::optional<RayHit> intersect_segment(const MeshData& mesh, const glm::mat4& transform,
                                        const glm::vec3& from, const glm::vec3& to);

}  // namespace platform
