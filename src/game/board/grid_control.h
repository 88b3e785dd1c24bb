#pragma once

#include "game/board/visual_instance.h"
#include "game/generation/board_hosts.h"

namespace qv {

// The hex grid overlay ("GridControl" under the board): the map generator builds the grid under
// it in blocks of block_width x block_height tiles, each a merged mesh of the hex tile model's
// outline with the grid material. Its visibility is the grid toggle.
class GridControl : public VisualInstance, public MeshBlockHost {
 public:
  GridControl();

  int block_width = DEFAULT_BLOCK_SIZE;
  int block_height = DEFAULT_BLOCK_SIZE;

  int get_block_width() const override { return block_width; }
  int get_block_height() const override { return block_height; }
  // The mesh of the hex tile model's first child.
  std::vector<std::shared_ptr<const platform::MeshData>> get_block_meshes() const override;
  std::string get_block_material() const override;
};

}  // namespace qv
