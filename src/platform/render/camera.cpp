/*
 * Converts between world points and viewport pixels, using matrices worked out from the public
 * fields on each call, so changed fields take effect at once. `unproject_position` goes from world
 * to screen, while the `project_ray_*` pair goes from screen to world; `screen_to_plane` builds on
 * that ray.
 */
#include "platform/render/camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace platform {

void Camera3D::look_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 forward = glm::normalize(target - eye);
  glm::vec3 wantedUp = up;
  // Looking straight down with up = +Y makes the cross product zero, so +Z steps in. If the view
  // runs along Z as well, the next test moves on to +X.
  if (glm::length(glm::cross(forward, wantedUp)) < 1e-5f) wantedUp = {0.0f, 0.0f, 1.0f};
  if (glm::length(glm::cross(forward, wantedUp)) < 1e-5f) wantedUp = {1.0f, 0.0f, 0.0f};
  transform = glm::inverse(glm::lookAt(eye, target, wantedUp));
}

// Column 2 is the camera's +Z axis in the world; normalising removes any scale in the transform.
glm::vec3 Camera3D::get_forward() const { return -glm::normalize(glm::vec3(transform[2])); }

glm::mat4 Camera3D::get_view() const { return glm::inverse(transform); }

glm::mat4 Camera3D::get_projection(glm::vec2 viewport) const {
  const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
  return glm::perspective(glm::radians(fov), aspect, near, far);
}

glm::vec2 Camera3D::unproject_position(const glm::vec3& world, glm::vec2 viewport) const {
  const glm::vec4 clip = get_projection(viewport) * get_view() * glm::vec4(world, 1.0f);
  // Keeps the division finite for a point level with the camera, where w is 0.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const glm::vec2 ndc(clip.x / w, clip.y / w);
  // In an 800 x 600 viewport, ndc (0.5, 0.5) lands on pixel (600, 150); y flips because pixels
  // count downwards.
  return {(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y};
}

bool Camera3D::is_position_behind(const glm::vec3& world) const {
  // A point level with the camera counts as behind. The near plane plays no part.
  return glm::dot(world - get_position(), get_forward()) <= 0.0f;
}

glm::vec3 Camera3D::project_ray_origin(glm::vec2, glm::vec2) const { return get_position(); }

glm::vec3 Camera3D::project_ray_normal(glm::vec2 screen, glm::vec2 viewport) const {
  const glm::vec2 size(viewport.x > 0.0f ? viewport.x : 1.0f, viewport.y > 0.0f ? viewport.y : 1.0f);
  // Undoes the pixel mapping of `unproject_position`: (600, 150) in 800 x 600 gives (0.5, 0.5)
  // again.
  const glm::vec2 ndc(screen.x / size.x * 2.0f - 1.0f, 1.0f - screen.y / size.y * 2.0f);
  const glm::mat4 inverse = glm::inverse(get_projection(size) * get_view());
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  // The inverse projection leaves a homogeneous point; without this division it would not be a
  // place on the far plane.
  farPoint /= farPoint.w;
  return glm::normalize(glm::vec3(farPoint) - get_position());
}

std::optional<glm::vec3> Camera3D::screen_to_plane(glm::vec2 screen, glm::vec2 viewport, float height) const {
  const glm::vec3 origin = get_position();
  const glm::vec3 dir = project_ray_normal(screen, viewport);
  if (std::abs(dir.y) < 1e-7f) return std::nullopt;
  // From height 10 with dir.y = -0.5, the plane y = 0 is reached at t = 20. The far plane does not
  // limit t.
  const float t = (height - origin.y) / dir.y;
  if (t <= 0.0f) return std::nullopt;
  glm::vec3 hit = origin + dir * t;
  // Puts the point exactly on the plane, free of rounding error.
  hit.y = height;
  return hit;
}

}  // namespace platform
