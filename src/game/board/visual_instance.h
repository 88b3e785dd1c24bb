#pragma once

#include <glm/mat3x3.hpp>

#include <memory>
#include <optional>

#include "game/match/spatial.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

namespace qv {

// A board node that the renderer draws with a material of its own (not one named by path): the
// grid and asteroid blocks' parents, markers, star props. A hidden node hides its whole subtree.
class VisualInstance : public Spatial {
 public:
  explicit VisualInstance(std::string name = "VisualInstance") : Spatial(std::move(name)) {}

  std::shared_ptr<const platform::MeshData> mesh;
  platform::MaterialRef material;
  // Scale of the node and everything under it, as drawn.
  glm::vec3 scale{1.0f};
  // When set, the node's axes in its parent's frame, in place of its rotation (billboards).
  std::optional<glm::mat3> basis;

  // The transform the node is drawn with, relative to its parent: position, basis or rotation,
  // scale.
  glm::mat4 get_draw_transform() const;

  bool is_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }
  void show() { visible_ = true; }
  void hide() { visible_ = false; }

 private:
  bool visible_ = true;
};

}  // namespace qv
