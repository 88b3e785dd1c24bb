#pragma once

#include "game/board/fog_params.h"
#include "game/board/visual_instance.h"
#include "game/generation/board_hosts.h"

namespace qv {

// What the asteroid fields are built from ("AsteroidControl" under the board): the nine asteroid
// models, the block size and the one material that every asteroid block shares (the lighter one on
// mobile-class platforms). The map generator merges the asteroid tiles of each block into one mesh
// under it.
class AsteroidControl : public VisualInstance, public MeshBlockHost, public FogInitListener {
 public:
  AsteroidControl();

  int block_width = DEFAULT_BLOCK_SIZE;
  int block_height = DEFAULT_BLOCK_SIZE;
  // The models "models/props/Asteroids/Asteroid_01" to "_09", by their paths.
  std::vector<std::string> ASTEROIDS;
  std::string AST_MAT;

  int get_block_width() const override { return block_width; }
  int get_block_height() const override { return block_height; }
  std::vector<std::shared_ptr<const platform::MeshData>> get_block_meshes() const override;
  std::string get_block_material() const override { return AST_MAT; }

  // The fog mask is ready: its parameters go onto the shared material, which covers every block.
  void fog_initialized(const FogMaskParams& fog) override;
};

}  // namespace qv
