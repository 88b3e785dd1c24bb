/*
 * Builds a node's local and world matrices and reads world positions and axes from them. Nothing
 * is cached, so each call climbs the parent chain again.
 */
#include "game/match/spatial.h"

#include <glm/gtc/matrix_transform.hpp>

namespace qv {

glm::mat4 Spatial::get_transform() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
  m = glm::rotate(m, rotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
  m = glm::rotate(m, rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
  return m;
}

glm::mat4 Spatial::get_global_transform() const {
  glm::mat4 m = get_transform();
  for (const platform::Node* p = get_parent(); p; p = p->get_parent()) {
    if (const auto* s = dynamic_cast<const Spatial*>(p)) {
      // The recursive call already covers the Spatials further up, so the loop stops at the
      // nearest one; going on would apply those twice. Plain nodes in between add nothing.
      m = s->get_global_transform() * m;
      break;
    }
  }
  return m;
}

glm::vec3 Spatial::get_global_position() const { return glm::vec3(get_global_transform()[3]); }

glm::vec3 Spatial::to_global(const glm::vec3& local) const {
  return glm::vec3(get_global_transform() * glm::vec4(local, 1.0f));
}

glm::vec3 Spatial::basis_x() const { return glm::normalize(glm::vec3(get_global_transform()[0])); }
glm::vec3 Spatial::basis_z() const { return glm::normalize(glm::vec3(get_global_transform()[2])); }

}  // namespace qv
