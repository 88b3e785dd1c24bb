/*
 * Gives the map generator the mesh and material path from which it builds grid blocks.
 */
#include "game/board/grid_control.h"

#include "game/board/resources.h"

namespace qv {

GridControl::GridControl() : VisualInstance("GridControl") {}

std::vector<std::shared_ptr<const platform::MeshData>> GridControl::get_block_meshes() const {
  std::shared_ptr<const platform::MeshData> hex = ResourceRegistry::game().get_mesh(paths::HEX_TILE_MESH);
  // A missing mesh yields an empty list, not a null entry.
  if (!hex) return {};
  return {hex};
}

std::string GridControl::get_block_material() const { return paths::GRID_MAT; }

}  // namespace qv
