#pragma once

#include <glm/vec3.hpp>

#include "game/board/fog_params.h"
#include "platform/core/node.h"
#include "platform/core/random.h"

namespace qv {

class Game;
class FxControl;

// What a board effect asks of the match it plays in: the cosmetic random source, the camera's
// place, the fog-mask parameters and the particle detail. Found from any node under the match root;
// an effect outside a match (a test) gets a source of its own and a camera straight above it.
struct FxEnv {
  Game* game = nullptr;
  FxControl* control = nullptr;
  platform::Random* random = nullptr;

  // The camera's world position, or `fallbackBelow` raised by 100 when the match has none.
  glm::vec3 camera_position(const glm::vec3& fallbackBelow) const;
  // The fog mask of the match (empty parameters before the mask is ready).
  FogMaskParams fog() const;
  int particle_detail() const;
  int local_player() const;
};

FxEnv find_env(const platform::Node& node);

// Frees an effect node at the end of the frame; outside a tree it only stops its per-frame calls
// (its owner frees it).
void free_effect(platform::Node& node);

}  // namespace qv
