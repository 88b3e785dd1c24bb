#pragma once

#include <glm/vec3.hpp>

#include "platform/core/node.h"

namespace qv {

// The image of an enemy unit that a faction remembers on a tile it no longer sees.
class GhostUnit : public platform::Node {
 public:
  int playerNum = -1;
  int unitType = -1;
  std::string mesh;      // the model's geometry, by scene path
  std::string material;  // the faction's ghost material of the type
  glm::dvec3 position{0.0};
  glm::dvec3 rotation{0.0};
};

}  // namespace qv
