#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/random.h"
#include "platform/render/mesh_data.h"

namespace qv {

// Where particles start. An emitter draws each point afresh from its random source (the match's
// cosmetic source: particles never touch the gameplay draws) and adds its `location` to it.
class Emitter {
 public:
  explicit Emitter(platform::Random& random, const glm::vec3& location = glm::vec3(0.0f))
      : location(location), random_(&random) {}
  virtual ~Emitter() = default;

  glm::vec3 location{0.0f};

  virtual glm::vec3 get_point();

 protected:
  double u() { return random_->randf(); }
  // A uniform angle in [-pi, pi].
  double angle();
  platform::Random* random_;
};

// A disc (or its rim) of `radius` in one of three planes.
class CircleEmitter : public Emitter {
 public:
  static constexpr int AXIS_XZ = 0;
  static constexpr int AXIS_XY = 1;
  static constexpr int AXIS_YZ = 2;

  explicit CircleEmitter(platform::Random& random, double radius = 1.0, int axis = AXIS_XZ,
                         bool onCircumference = false, const glm::vec3& location = glm::vec3(0.0f))
      : Emitter(random, location), radius(radius), axis(axis), onCircumference(onCircumference) {}

  double radius;
  int axis;
  bool onCircumference;

  glm::vec3 get_point() override;
};

// A ball (or its surface) of `radius`.
class SphereEmitter : public Emitter {
 public:
  explicit SphereEmitter(platform::Random& random, double radius = 1.0, bool onCircumference = false,
                         const glm::vec3& location = glm::vec3(0.0f))
      : Emitter(random, location), radius(radius), onCircumference(onCircumference) {}

  double radius;
  bool onCircumference;

  glm::vec3 get_point() override;
};

// A point on a triangle of the mesh's faces, the triangle chosen uniformly.
class MeshEmitter : public Emitter {
 public:
  MeshEmitter(platform::Random& random, const platform::MeshData& mesh, const glm::vec3& offset = glm::vec3(0.0f));

  glm::vec3 get_point() override;

 private:
  std::vector<glm::vec3> faces_;
};

// A point of the quad p1..p4, walked corner to corner.
class QuadEmitter : public Emitter {
 public:
  QuadEmitter(platform::Random& random, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
              const glm::vec3& p4, const glm::vec3& offset = glm::vec3(0.0f))
      : Emitter(random, offset), p1(p1), p2(p2), p3(p3), p4(p4) {}

  glm::vec3 p1, p2, p3, p4;

  glm::vec3 get_point() override;
};

}  // namespace qv
