/*
 * Gathers the models and the shared material that the asteroid blocks are built from, and puts the
 * fog mask's parameters onto that material once they are known.
 */
#include "game/board/asteroid_control.h"

#include "game/board/resources.h"
#include "game/foundation/qv.h"

namespace qv {

AsteroidControl::AsteroidControl() : VisualInstance("AsteroidControl") {
  for (int i = 0; i < 9; ++i) ASTEROIDS.push_back(paths::asteroid(i));
  AST_MAT = QV::quality_mobile() ? paths::ASTEROID_MAT_MOBILE : paths::ASTEROID_MAT;
  add_to_group("fog_init_notify");
}

std::vector<std::shared_ptr<const platform::MeshData>> AsteroidControl::get_block_meshes() const {
  std::vector<std::shared_ptr<const platform::MeshData>> meshes;
  for (const std::string& scene : ASTEROIDS) {
    // A model without a mesh is left out, so the result can be shorter than ASTEROIDS and its
    // indices need not match.
    if (auto mesh = ResourceRegistry::game().get_mesh(scene + "/mesh")) meshes.push_back(std::move(mesh));
  }
  return meshes;
}

void AsteroidControl::fog_initialized(const FogMaskParams& fog) {
  if (const platform::MaterialRef material = ResourceRegistry::game().get_material(AST_MAT)) {
    apply_fog_mask(*material, fog);
  }
}

}  // namespace qv
