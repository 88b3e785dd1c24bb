/*
 * Builds the local draw matrix: geometry is scaled first, then turned, then moved to its position.
 */
#include "game/board/visual_instance.h"

#include <glm/gtc/matrix_transform.hpp>

namespace qv {

glm::mat4 VisualInstance::get_draw_transform() const {
  glm::mat4 m(1.0f);
  if (basis) {
    m = glm::mat4(*basis);
    m[3] = glm::vec4(position, 1.0f);
  } else {
    m = get_transform();
  }
  return glm::scale(m, scale);
}

}  // namespace qv
