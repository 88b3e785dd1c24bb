#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "game/match/spatial.h"
#include "platform/render/mesh_data.h"

namespace qv {

class Arena;
class QVTile;

// How one tile's copy is placed inside a block: which source mesh, its rotation in degrees about
// the world x, y and z axes (applied in that order), its scale (times the block's scale) and its
// offset from the tile's centre.
struct MeshBlockProps {
  int meshIndex = 0;
  glm::vec3 rotation{0.0f};
  float scale = 1.0f;
  glm::vec3 translation{0.0f};
};

// Answers the placement of a tile's copy, or nothing to leave the tile out.
using MeshBlockTileFunc = std::function<std::optional<MeshBlockProps>(const QVTile&)>;

// The placement of a tile's asteroid (nothing for a tile without one).
std::optional<MeshBlockProps> asteroid_block_props(const QVTile& tile);

// One mesh made of copies of small source meshes, one per tile of a rectangular block of the
// board, so that the grid overlay and the asteroid fields are drawn as a few large meshes. The
// merge is done on the CPU (plain mesh data, any thread); the renderer uploads the result.
class MeshBlock : public MeshInstance {
 public:
  using Sources = std::span<const std::shared_ptr<const platform::MeshData>>;

  explicit MeshBlock(std::string name = "MeshBlock") : MeshInstance(std::move(name)) {}

  // The merged copies over the tiles from (startX, startY), block_width columns by block_height
  // rows, cut at the board's last column and row. Each copy is the first surface of a source
  // mesh (of the one at the tile's meshIndex when a tile function is given; a tile whose index is
  // outside the list, or whose source surface is of another primitive type than the first copy,
  // is left out), turned by the tile's rotation and then by `rot`, scaled by `scale` times the
  // tile's scale, and placed at the tile's centre plus the tile's translation plus `offset`.
  struct Result {
    std::shared_ptr<platform::MeshData> mesh;  // null when no tile received a copy
    int count = 0;                             // tiles that received a copy
  };
  static Result build(const Arena& arena, Sources meshArray, int startX, int startY, int block_width,
                      int block_height, float scale = 1.0f, const glm::vec3& offset = glm::vec3(0.0f),
                      const MeshBlockTileFunc& tileFunc = {}, const std::optional<glm::vec3>& rot = {});

  // build(), with the merged mesh becoming this node's mesh (the node keeps no mesh when no tile
  // was counted). Returns how many tiles received a copy.
  int create_mesh(const Arena& arena, Sources meshArray, int startX, int startY, int block_width,
                  int block_height, float scale = 1.0f, const glm::vec3& offset = glm::vec3(0.0f),
                  const MeshBlockTileFunc& tileFunc = {}, const std::optional<glm::vec3>& rot = {});
};

}  // namespace qv
