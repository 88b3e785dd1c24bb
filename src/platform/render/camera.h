#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace platform {

// A perspective camera: where it stands and where it looks (its transform takes camera space to
// the world; the camera looks down its own -Z with +Y up), its vertical field of view and its
// clipping planes. Screen points are in pixels of a viewport, y downwards.
class Camera3D {
 public:
  glm::mat4 transform{1.0f};
  float fov = 60.0f;  // vertical, degrees
  float near = 0.5f;
  float far = 500.0f;

  // Puts the camera at `eye`, looking at `target`. An `up` parallel to the view falls back to +Z.
  void look_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

  glm::vec3 get_position() const { return glm::vec3(transform[3]); }
  // The direction the camera looks along.
  glm::vec3 get_forward() const;
  glm::mat4 get_view() const;
  glm::mat4 get_projection(glm::vec2 viewport) const;

  // The pixel a world point shows at (also for points off screen). Undefined for points behind.
  glm::vec2 unproject_position(const glm::vec3& world, glm::vec2 viewport) const;
  bool is_position_behind(const glm::vec3& world) const;
  // The ray through a pixel: from the camera's position, unit length.
  glm::vec3 project_ray_origin(glm::vec2 screen, glm::vec2 viewport) const;
  glm::vec3 project_ray_normal(glm::vec2 screen, glm::vec2 viewport) const;
  // Where the ray through a pixel meets the plane y = height; nothing when it does not (parallel
  // or behind the camera).
  std::optional<glm::vec3> screen_to_plane(glm::vec2 screen, glm::vec2 viewport, float height = 0.0f) const;
};

}  // namespace platform
