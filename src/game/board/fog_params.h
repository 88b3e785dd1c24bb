#pragma once

#include <glm/vec2.hpp>

#include "platform/render/canvas.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace qv {

// What the fog-of-war mask hands the materials it shades: its texture, the mapping of world x and
// z onto it, the tint of explored space not seen now, and the colour of unexplored space (for the
// clouds).
struct FogMaskParams {
  platform::TextureRef mask;
  glm::vec2 offset{0.0f};
  glm::vec2 scale{0.0f};
  platform::Color fogMapped{0.221f, 0.953f, 1.0f, 1.0f};
  platform::Color fogUnmapped{0.05f, 0.05f, 0.1f, 1.0f};
};

// Sets "mask_tex", "mask_offset", "mask_scale" and "fog" on a material.
inline void apply_fog_mask(platform::Material& material, const FogMaskParams& fog) {
  material.set_shader_param("mask_tex", fog.mask);
  material.set_shader_param("mask_offset", fog.offset);
  material.set_shader_param("mask_scale", fog.scale);
  material.set_shader_param("fog", fog.fogMapped);
}

// Nodes in the group "fog_init_notify" that implement this are told once the fog mask exists.
class FogInitListener {
 public:
  virtual ~FogInitListener() = default;
  virtual void fog_initialized(const FogMaskParams& fog) = 0;
};

}  // namespace qv
