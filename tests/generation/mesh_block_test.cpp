#include "game/generation/mesh_block.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/match/arena.h"
#include "support/board_fixture.h"

namespace {

using platform::MeshData;
using platform::SurfaceArrays;

// One triangle around the origin with every vertex array, pointing its normal and tangent along +x.
std::shared_ptr<const MeshData> marker(float size = 1.0f) {
  SurfaceArrays s;
  s.positions = {{size, 0, 0}, {0, 0, size}, {0, size, 0}};
  s.normals.assign(3, glm::vec3(1, 0, 0));
  s.tangents.assign(3, glm::vec4(1, 0, 0, -1));
  s.uvs = {{0, 0}, {1, 0}, {0, 1}};
  s.colors.assign(3, glm::vec4(0.5f, 0.25f, 1, 1));
  s.indices = {0, 1, 2};
  auto mesh = std::make_shared<MeshData>();
  mesh->add_surface(s);
  return mesh;
}

void expect_near(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(MeshBlock, CopiesOneSourcePerTileAtTheTileCentreAndStopsAtTheBoardEdge) {
  auto arena = qvtest::make_arena(10, 6);
  const std::vector<std::shared_ptr<const MeshData>> sources{marker()};
  struct Case {
    int startX, startY, w, h, tiles;
  };
  // Blocks of 8 x 8: the first covers 8 x 6 (the rows end), the second 2 x 6 (the columns end);
  // a block wholly past the board is empty.
  for (const Case c : {Case{0, 0, 8, 8, 48}, Case{8, 0, 8, 8, 12}, Case{3, 2, 2, 3, 6}, Case{10, 0, 8, 8, 0}}) {
    qv::MeshBlock block;
    const glm::vec3 offset(-c.startX * 12.0f, 0.0f, -c.startY * 13.8564f);
    EXPECT_EQ(block.create_mesh(*arena, sources, c.startX, c.startY, c.w, c.h, 1.0f, offset), c.tiles);
    if (c.tiles == 0) {
      EXPECT_EQ(block.mesh, nullptr);
      continue;
    }
    ASSERT_NE(block.mesh, nullptr);
    const SurfaceArrays& merged = block.mesh->get_surface_arrays(0);
    ASSERT_EQ(merged.vertex_count(), static_cast<std::size_t>(3 * c.tiles));
    ASSERT_EQ(merged.indices.size(), static_cast<std::size_t>(3 * c.tiles));
    // Column-major order: copy k is the tile (startX + k / rows, startY + k % rows).
    const int rows = std::min(c.h, 6 - c.startY);
    for (int k = 0; k < c.tiles; ++k) {
      const qv::QVTile& tile = *arena->get_tile(c.startX + k / rows, c.startY + k % rows);
      expect_near(merged.positions[3 * k], glm::vec3(tile.worldLoc.x + 1, 0, tile.worldLoc.y) + offset);
      EXPECT_EQ(merged.indices[3 * k + 2], static_cast<std::uint32_t>(3 * k + 2));
    }
    EXPECT_EQ(merged.colors.front(), glm::vec4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(merged.uvs.size(), merged.vertex_count());
  }
}

TEST(MeshBlock, TileFunctionPicksTheSourceAndTurnsScalesAndMovesEachCopy) {
  auto arena = qvtest::make_arena_from_rows({"a.a", "..a"});
  const std::vector<std::shared_ptr<const MeshData>> sources{marker(1.0f), marker(2.0f)};
  auto props = [](const qv::QVTile& tile) -> std::optional<qv::MeshBlockProps> {
    if (!tile.has_asteroid()) return std::nullopt;
    qv::MeshBlockProps p;
    p.meshIndex = tile.x == 0 ? 1 : 0;
    p.rotation = glm::vec3(0.0f, 90.0f, 0.0f);  // +x turns to -z
    p.scale = 2.0f;
    p.translation = glm::vec3(0.5f, 0.0f, 0.0f);
    return p;
  };
  qv::MeshBlock block;
  ASSERT_EQ(block.create_mesh(*arena, sources, 0, 0, 8, 8, 1.5f, glm::vec3(0.0f), props), 3);
  const SurfaceArrays& merged = block.mesh->get_surface_arrays(0);
  ASSERT_EQ(merged.vertex_count(), 9u);
  const qv::QVTile& first = *arena->get_tile(0, 0);
  // Source 1 (size 2): its first corner (2, 0, 0) turned to (0, 0, -2), scaled by 3.
  expect_near(merged.positions[0], glm::vec3(first.worldLoc.x + 0.5f, 0, first.worldLoc.y - 6.0f));
  // Normals and tangents turn but do not scale; the tangent's sign is kept.
  expect_near(merged.normals[0], glm::vec3(0, 0, -1));
  expect_near(glm::vec3(merged.tangents[0]), glm::vec3(0, 0, -1));
  EXPECT_EQ(merged.tangents[0].w, -1.0f);
  // The block's extra rotation comes after the tile's: +x, turned to -z, turned 90 degrees about x to +y.
  qv::MeshBlock turned;
  ASSERT_EQ(turned.create_mesh(*arena, sources, 0, 0, 1, 1, 1.0f, glm::vec3(0.0f), props, glm::vec3(90, 0, 0)), 1);
  expect_near(turned.mesh->get_surface_arrays(0).normals[0], glm::vec3(0, 1, 0));
}

TEST(MeshBlock, TilesLeftOutBuildNoMesh) {
  auto arena = qvtest::make_arena(4, 4);
  const std::vector<std::shared_ptr<const MeshData>> sources{marker(), marker()};
  qv::MeshBlock none;
  EXPECT_EQ(none.create_mesh(*arena, sources, 0, 0, 8, 8, 1.0f, glm::vec3(0.0f),
                             [](const qv::QVTile&) { return std::optional<qv::MeshBlockProps>(); }),
            0);
  EXPECT_EQ(none.mesh, nullptr);
  // A mesh index outside the list leaves the tile out instead of reading past the list.
  qv::MeshBlock bad;
  EXPECT_EQ(bad.create_mesh(*arena, sources, 0, 0, 2, 2, 1.0f, glm::vec3(0.0f),
                            [](const qv::QVTile& t) {
                              return std::optional<qv::MeshBlockProps>(qv::MeshBlockProps{t.y == 0 ? 9 : -1});
                            }),
            0);
  EXPECT_EQ(qv::MeshBlock::build(*arena, {}, 0, 0, 4, 4).count, 0);
}

TEST(MeshBlock, AsteroidPropsOfATilePlaceItsCopy) {
  auto arena = qvtest::make_arena(2, 2);
  qv::QVTile& tile = *arena->get_tile(1, 1);
  tile.set_asteroid_props(qv::AsteroidProps{3, glm::vec3(1, 0, 2), glm::vec3(10, 20, 30), 0.25f});
  const auto props = qv::asteroid_block_props(tile);
  ASSERT_TRUE(props);
  EXPECT_EQ(props->meshIndex, 3);
  EXPECT_EQ(props->translation, glm::vec3(1, 0, 2));
  EXPECT_EQ(props->rotation, glm::vec3(10, 20, 30));
  EXPECT_EQ(props->scale, 0.25f);
  EXPECT_FALSE(qv::asteroid_block_props(*arena->get_tile(0, 0)));
}
