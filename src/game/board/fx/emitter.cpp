/*
 * Each shape draws fresh numbers from the shared random source, builds its point around the origin
 * and adds `location` last, so moving an emitter shifts its next points only. The number of draws
 * per point depends on the shape and its settings, so changing either also changes what later
 * users of the same source receive.
 */
#include "game/board/fx/emitter.h"

#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace qv {

namespace {

glm::vec3 turned(const glm::vec3& v, double angle, const glm::vec3& axis) {
  return glm::vec3(glm::rotate(glm::mat4(1.0f), static_cast<float>(angle), axis) * glm::vec4(v, 0.0f));
}

constexpr glm::vec3 X_AXIS(1.0f, 0.0f, 0.0f);
constexpr glm::vec3 Y_AXIS(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 Z_AXIS(0.0f, 0.0f, 1.0f);

}  // namespace

glm::vec3 Emitter::get_point() { return location; }

double Emitter::angle() { return (u() * 2.0 - 1.0) * std::numbers::pi; }

glm::vec3 CircleEmitter::get_point() {
  // An even draw times the radius packs points towards the centre: half of them fall within half
  // the radius, a quarter of the disc.
  const float r = static_cast<float>(onCircumference ? radius : u() * radius);
  const double a = angle();
  switch (axis) {
    case AXIS_XY: return turned(glm::vec3(0.0f, r, 0.0f), a, Z_AXIS) + location;
    case AXIS_YZ: return turned(glm::vec3(0.0f, 0.0f, r), a, X_AXIS) + location;
    default: return turned(glm::vec3(0.0f, 0.0f, r), a, Y_AXIS) + location;
  }
}

glm::vec3 SphereEmitter::get_point() {
  const float r = static_cast<float>(onCircumference ? radius : u() * radius);
  const double yaw = angle();
  const double pitch = angle();
  return turned(turned(glm::vec3(0.0f, 0.0f, r), yaw, Y_AXIS), pitch, X_AXIS) + location;
}

MeshEmitter::MeshEmitter(platform::Random& random, const platform::MeshData& mesh, const glm::vec3& offset)
    : Emitter(random, offset), faces_(mesh.get_faces()) {}

glm::vec3 MeshEmitter::get_point() {
  const std::size_t triangles = faces_.size() / 3;
  if (triangles == 0) return location;
  // With 4 triangles a draw of 0.6 gives 2.4, hence triangle 2 and corners 6 to 8; the modulo
  // keeps a draw of 1.0 in range.
  const std::size_t t = static_cast<std::size_t>(u() * static_cast<double>(triangles)) % triangles;
  const glm::vec3& a = faces_[3 * t];
  const glm::vec3& b = faces_[3 * t + 1];
  const glm::vec3& c = faces_[3 * t + 2];
  glm::vec3 p = a + (b - a) * static_cast<float>(u());
  p += (c - p) * static_cast<float>(u());
  return p + location;
}

glm::vec3 QuadEmitter::get_point() {
  glm::vec3 p = p1;
  p += (p2 - p) * static_cast<float>(u());
  p += (p3 - p) * static_cast<float>(u());
  p += (p4 - p) * static_cast<float>(u());
  return p + location;
}

}  // namespace qv
