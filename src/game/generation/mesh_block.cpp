/*
 * Merges copies of small source meshes, one per tile of a rectangle cut to the board, into a
 * single surface. build does the work without touching a node: for each tile it asks the tile
 * function for a placement, picks the source, composes the transform and appends the copy.
 * create_mesh runs build and hands its mesh to the node. asteroid_block_props has the form of a
 * tile function: it answers nothing for a tile without an asteroid, and build then leaves that
 * tile out.
 */
#include "game/generation/mesh_block.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "game/match/arena.h"
#include "game/match/qvtile.h"

namespace qv {

namespace {

// Turns about the world x axis, then y, then z, by angles in degrees, after `before`.
glm::mat4 turn_xyz(const glm::vec3& degrees, const glm::mat4& before) {
  // glm matrices act on column vectors, so the rightmost factor of the product works first:
  // `before`, then x, y and z. Another order gives another orientation as soon as two angles are
  // not zero.
  const glm::mat4 identity(1.0f);
  const glm::mat4 rx = glm::rotate(identity, glm::radians(degrees.x), glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::mat4 ry = glm::rotate(identity, glm::radians(degrees.y), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 rz = glm::rotate(identity, glm::radians(degrees.z), glm::vec3(0.0f, 0.0f, 1.0f));
  return rz * ry * rx * before;
}

// The pointer refers to arrays of the mesh, so the mesh must outlive its use. Null stands both for
// a missing mesh and for one without surfaces.
const platform::SurfaceArrays* first_surface(const std::shared_ptr<const platform::MeshData>& mesh) {
  if (!mesh || mesh->get_surface_count() == 0) return nullptr;
  return &mesh->get_surface_arrays(0);
}

}  // namespace

std::optional<MeshBlockProps> asteroid_block_props(const QVTile& tile) {
  const auto& asteroid = tile.get_asteroid_props();
  if (!asteroid) return std::nullopt;
  return MeshBlockProps{asteroid->meshIndex, asteroid->rotation, asteroid->scale, asteroid->translation};
}

MeshBlock::Result MeshBlock::build(const Arena& arena, Sources meshArray, int startX, int startY, int block_width,
                                   int block_height, float scale, const glm::vec3& offset,
                                   const MeshBlockTileFunc& tileFunc, const std::optional<glm::vec3>& rot) {
  Result result;
  if (meshArray.empty()) return result;
  // With one source its arrays are looked up once for the whole block.
  const platform::SurfaceArrays* single = meshArray.size() == 1 ? first_surface(meshArray[0]) : nullptr;
  platform::SurfaceArrays merged;
  bool primitiveSet = false;
  // The end counts from the start as given, before the loops raise a negative start to 0: startX
  // -2 with a width of 5 covers columns 0 to 2, not 0 to 4.
  const int endX = std::min(startX + block_width, arena.get_map_width());
  const int endY = std::min(startY + block_height, arena.get_map_height());
  for (int x = std::max(startX, 0); x < endX; ++x) {
    for (int y = std::max(startY, 0); y < endY; ++y) {
      const QVTile* tile = arena.get_tile(x, y);
      if (!tile) continue;
      std::optional<MeshBlockProps> props;
      if (tileFunc) {
        props = tileFunc(*tile);
        if (!props) continue;
      }
      const platform::SurfaceArrays* source = single;
      if (meshArray.size() > 1) {
        const int index = props ? props->meshIndex : 0;
        if (index < 0 || index >= static_cast<int>(meshArray.size())) continue;
        source = first_surface(meshArray[static_cast<std::size_t>(index)]);
      }
      // One surface has one primitive type, fixed by the first copy appended; primitiveSet keeps
      // the empty surface's default type from turning that copy away.
      if (source && primitiveSet && source->primitive != merged.primitive) continue;
      ++result.count;
      if (!source) continue;

      glm::mat4 rotation(1.0f);
      if (props) rotation = turn_xyz(props->rotation, rotation);
      if (rot) rotation = turn_xyz(*rot, rotation);
      const float copyScale = scale * (props ? props->scale : 1.0f);
      // The board lies in the xz plane, so the tile's worldLoc.y becomes the world z.
      glm::vec3 place(tile->worldLoc.x, 0.0f, tile->worldLoc.y);
      if (props) place += props->translation;
      place += offset;
      const glm::mat4 transform =
          glm::scale(glm::translate(glm::mat4(1.0f), place), glm::vec3(copyScale)) * rotation;
      // Normals and tangents are turned by the rotation alone, then normalised: with a uniform scale
      // the append's inverse transpose does exactly that.
      merged.append(*source, transform);
      primitiveSet = true;
    }
  }
  if (result.count > 0) {
    result.mesh = std::make_shared<platform::MeshData>();
    result.mesh->add_surface(std::move(merged));
  }
  return result;
}

int MeshBlock::create_mesh(const Arena& arena, Sources meshArray, int startX, int startY, int block_width,
                           int block_height, float scale, const glm::vec3& offset, const MeshBlockTileFunc& tileFunc,
                           const std::optional<glm::vec3>& rot) {
  Result result = build(arena, meshArray, startX, startY, block_width, block_height, scale, offset, tileFunc, rot);
  if (result.mesh) mesh = std::move(result.mesh);
  return result.count;
}

}  // namespace qv
