#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/node.h"
#include "platform/render/mesh_data.h"

namespace qv {

// A node with a place in the 3D world: a position and a rotation (Euler angles in radians, applied
// as yaw about +Y, then pitch about +X, then roll about +Z) relative to the nearest Spatial above it.
class Spatial : public platform::Node {
 public:
  explicit Spatial(std::string name = "Spatial") : Node(std::move(name)) {}

  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};

  glm::mat4 get_transform() const;
  glm::mat4 get_global_transform() const;
  glm::vec3 get_global_position() const;
  // A point of this node's own frame in world space.
  glm::vec3 to_global(const glm::vec3& local) const;
  // The node's own +X and +Z axes in world space.
  glm::vec3 basis_x() const;
  glm::vec3 basis_z() const;

  float get_yaw() const { return rotation.y; }
  void set_yaw(float yaw) { rotation = glm::vec3(0.0f, yaw, 0.0f); }
};

// A spatial node that shows a mesh (shared and never changed once built, so any thread may read
// it) with a material named by its resource path.
class MeshInstance : public Spatial {
 public:
  explicit MeshInstance(std::string name = "MeshInstance") : Spatial(std::move(name)) {}
  std::shared_ptr<const platform::MeshData> mesh;
  std::string material;
};

}  // namespace qv
