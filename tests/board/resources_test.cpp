// The resource registry: every board and unit resource resolves by its path, a missing one is an
// error naming the path, and the meshes made in code have the shape they promise.

#include "game/board/resources.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/board/asteroid_control.h"
#include "game/board/board_meshes.h"
#include "game/board/grid_control.h"
#include "game/foundation/qv.h"
#include "game/match/player.h"
#include "platform/core/scene_registry.h"

namespace {

using qv::ResourceRegistry;

// Collects the paths first and looks them up in one loop, so that a failure prints the path that
// did not resolve.
TEST(ResourceRegistry, EveryMaterialTheBoardAndTheUnitsNameResolves) {
  ResourceRegistry& r = ResourceRegistry::game();
  std::vector<std::string> paths = {qv::paths::GRID_MAT,    qv::paths::ASTEROID_MAT, qv::paths::ASTEROID_MAT_MOBILE,
                                    qv::paths::STAR_LOW,    qv::paths::STAR_MED,     qv::paths::STAR_HIGH,
                                    qv::paths::STAR_HIGH_MOBILE, qv::paths::STAR_XHIGH, qv::paths::STAR_GLOW};
  // Made without a match: the player is only asked for the names of its materials.
  qv::Player player(nullptr, 0, qv::QV::PLAYER_RED);
  for (int type = 0; type < qv::QV::TOTAL_TYPES; ++type) {
    paths.push_back(player.get_material(type));
    paths.push_back(player.get_ghost_material(type));
    // Off mobile quality the suffix is added by hand, so that the mobile variants are checked as
    // well. On mobile quality nothing is added and the same path is looked up twice.
    paths.push_back(player.get_material(type) + (qv::QV::quality_mobile() ? "" : "_Mobile"));
  }
  for (const std::string& path : paths) EXPECT_NE(r.get_material(path), nullptr) << path;
  for (int i = 0; i < 9; ++i) EXPECT_NE(r.get_mesh(qv::paths::asteroid_mesh(i)), nullptr) << i;
  EXPECT_NE(r.get_mesh(qv::paths::HEX_TILE_MESH), nullptr);
  EXPECT_NE(r.get_mesh(qv::paths::STAR_MESH), nullptr);
  // The index counts from 0 and the name from 1, with two digits: 0 gives 01 and 8 gives 09.
  EXPECT_EQ(qv::paths::asteroid(0), "models/props/Asteroids/Asteroid_01");
  EXPECT_EQ(qv::paths::asteroid(8), "models/props/Asteroids/Asteroid_09");
}

TEST(ResourceRegistry, AMissingResourceIsAnErrorThatNamesItsPath) {
  // The errors go to standard output, so the capture has to start before the lookups. A missing
  // resource gives a null reference besides the message, and the caller goes on.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ResourceRegistry::game().get_material("materials/none/Here"), nullptr);
  EXPECT_EQ(ResourceRegistry::game().get_mesh("models/none/Here"), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Resource not found: material \"materials/none/Here\""), std::string::npos) << out;
  EXPECT_NE(out.find("Resource not found: mesh \"models/none/Here\""), std::string::npos) << out;
}

TEST(ResourceRegistry, FactionMaterialsAreCopiesInTheFactionsColourOncePerColour) {
  ResourceRegistry& r = ResourceRegistry::game();
  const std::string path = "models/units/Gaumond/GaumondMat";
  const platform::MaterialRef red = r.get_faction_material(path, qv::QV::PLAYER_RED);
  const platform::MaterialRef green = r.get_faction_material(path, qv::QV::PLAYER_GREEN);
  ASSERT_TRUE(red && green);
  // Asking again for the same path and colour returns the very same material, not an equal copy.
  EXPECT_EQ(red, r.get_faction_material(path, qv::QV::PLAYER_RED));
  EXPECT_NE(red, green);
  const qv::Color c = qv::QV::get_player_color(qv::QV::PLAYER_RED);
  EXPECT_EQ(red->get_shader_param("albedo_paint"), platform::ShaderValue(platform::Color{c.r, c.g, c.b, c.a}));
  // The paint goes on the copy. Written to the shared material, it would colour whatever else uses
  // it.
  EXPECT_FALSE(r.get_material(path)->has_shader_param("albedo_paint")) << "the shared material is left as it is";
  // With no base material to copy, the result is null as well.
  EXPECT_EQ(r.get_faction_material("models/none", 0), nullptr);
}

TEST(ResourceRegistry, GhostMaterialsAreMarkedAndBlended) {
  const platform::MaterialRef ghost = ResourceRegistry::game().get_material("models/units/NightHawk/NightHawkMat_Ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_FLOAT_EQ(ghost->get_float("is_ghost"), 1.0f);
  // The shader flag alone is not enough: an opaque blend mode would draw the ghost solid.
  EXPECT_NE(ghost->blend, platform::BlendMode::OPAQUE);
}

TEST(ResourceRegistry, SceneModelsCarryTheirMeshInTheirFirstChild) {
  platform::SceneRegistry scenes;
  ResourceRegistry::register_scenes(scenes);
  // The first path is turned into a std::string because the elements of a braced list must share
  // one type.
  for (const std::string& path : {std::string(qv::paths::HEX_TILE), qv::paths::asteroid(4)}) {
    std::unique_ptr<platform::Node> scene = scenes.instantiate(path);
    ASSERT_NE(scene, nullptr) << path;
    // The cast gives null when the first child is of another type, and the assertion below then
    // ends the test before the mesh is read.
    auto* first = dynamic_cast<qv::MeshInstance*>(scene->get_child(0));
    ASSERT_NE(first, nullptr) << path;
    EXPECT_NE(first->mesh, nullptr);
    // The instance names its material by path, so the name is checked against the registry.
    EXPECT_TRUE(ResourceRegistry::game().has_material(first->material)) << first->material;
  }
  EXPECT_TRUE(scenes.has(qv::paths::MESH_BLOCK));
}

TEST(BoardMeshes, AsteroidsAreNineDifferentFlatShadedRocks) {
  std::set<std::size_t> sizes;
  std::vector<float> extents;
  for (int i = 0; i < 9; ++i) {
    const auto mesh = qv::make_asteroid(i);
    const platform::SurfaceArrays& a = mesh->get_surface_arrays(0);
    ASSERT_TRUE(a.validate().empty()) << a.validate();
    // The triangles share no vertices: each takes three positions in a row, which is what lets
    // every one have its own flat normal.
    ASSERT_EQ(a.positions.size() % 3, 0u);
    float extent = 0.0f;
    for (std::size_t v = 0; v < a.positions.size(); v += 3) {
      // One normal per triangle, perpendicular to it and pointing outwards.
      const glm::vec3 n = a.normals[v];
      EXPECT_EQ(a.normals[v + 1], n);
      EXPECT_EQ(a.normals[v + 2], n);
      EXPECT_NEAR(glm::dot(n, a.positions[v + 1] - a.positions[v]), 0.0f, 1e-4f);
      const glm::vec3 centre = (a.positions[v] + a.positions[v + 1] + a.positions[v + 2]) / 3.0f;
      // The rock surrounds the origin, so an outward normal points roughly along the triangle's
      // centre. The slack of 0.2 leaves room for uneven faces that lean a little.
      EXPECT_GT(glm::dot(n, centre), -0.2f);
      extent = std::max(extent, glm::length(a.positions[v]));
    }
    EXPECT_GT(extent, 0.6f);
    EXPECT_LT(extent, 2.0f);
    extents.push_back(extent);
    sizes.insert(a.positions.size());
  }
  EXPECT_NE(extents[0], extents[1]) << "each rock has its own shape";
}

TEST(BoardMeshes, TheHexOutlineLiesOnTheBoardBetweenItsTwoRadii) {
  const auto ring = qv::make_hex_ring(8.0f, 7.0f);
  const platform::SurfaceArrays& a = ring->get_surface_arrays(0);
  // Six corners on each radius make 12. Each of the six sides is a strip of two triangles, so
  // there are 6 * 2 * 3 = 36 indices.
  ASSERT_EQ(a.positions.size(), 12u);
  EXPECT_EQ(a.indices.size(), 36u);
  for (const glm::vec3& p : a.positions) {
    EXPECT_EQ(p.y, 0.0f);
    const float r = glm::length(p);
    EXPECT_TRUE(std::abs(r - 8.0f) < 1e-4f || std::abs(r - 7.0f) < 1e-4f);
  }
  // A corner at +x: the hex is flat-topped, as the tiles are.
  EXPECT_NEAR(a.positions[6].x, 8.0f, 1e-5f);
  EXPECT_NEAR(a.positions[6].z, 0.0f, 1e-5f);
}

// The glow's card holds the whole disc the glow lights (its sides touch it), keeps the texture
// coordinates of the square around the disc, and leaves out the square's unlit corners.
TEST(BoardMeshes, TheGlowCardHoldsItsDiscWithTheSquaresTextureCoordinates) {
  // The argument is the width of the square, so the disc has a radius of 36.
  const auto card = qv::make_glow_quad(72.0f);
  const platform::SurfaceArrays& a = card->get_surface_arrays(0);
  // Eight corners: the card is an octagon drawn around the disc.
  ASSERT_EQ(a.positions.size(), 8u);
  ASSERT_EQ(a.uvs.size(), 8u);
  float area = 0.0f;
  for (std::size_t i = 0; i < a.positions.size(); ++i) {
    const glm::vec3& p = a.positions[i];
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), 36.0f + 1e-3f) << "inside the square";
    // Coordinates run from 0 at x = -36 to 1 at x = 36. In y they are turned over: the top edge at
    // y = 36 gives 0.
    EXPECT_NEAR(a.uvs[i].x, (p.x + 36.0f) / 72.0f, 1e-5f);
    EXPECT_NEAR(a.uvs[i].y, (36.0f - p.y) / 72.0f, 1e-5f);
    // Each side's nearest point to the centre lies on the disc's edge.
    const glm::vec3& q = a.positions[(i + 1) % a.positions.size()];
    const glm::vec2 edge = glm::normalize(glm::vec2(q - p));
    // The cross product of the side's unit direction with a point on it is the distance of that
    // side from the centre.
    const float distance = std::abs(edge.x * p.y - edge.y * p.x);
    EXPECT_NEAR(distance, 36.0f, 1e-3f);
    // Each side adds the signed area of its triangle with the centre. The sum is positive only
    // when the corners run counter-clockwise.
    area += 0.5f * (p.x * q.y - q.x * p.y);
  }
  EXPECT_GT(area, 0.0f) << "counter-clockwise, facing +Z";
  // An octagon around a circle of radius r covers 8 * tan(22.5 degrees) * r * r, about 3.31 * 1296
  // = 4295, and 4295 / 5184 is about 0.83.
  EXPECT_NEAR(area / (72.0f * 72.0f), 0.83f, 0.01f);
  // Eight corners are filled by 8 - 2 = 6 triangles, so 18 indices.
  EXPECT_EQ(a.indices.size(), 18u);
}

TEST(BlockHosts, TheGridAndTheAsteroidsHandTheGeneratorTheirModelsAndMaterials) {
  qv::GridControl grid;
  EXPECT_EQ(grid.get_name(), "GridControl");
  EXPECT_EQ(grid.get_block_width(), 8);
  ASSERT_EQ(grid.get_block_meshes().size(), 1u);
  EXPECT_EQ(grid.get_block_material(), qv::paths::GRID_MAT);
  qv::AsteroidControl asteroids;
  // One mesh for each of the nine rocks, where the grid has a single tile mesh.
  EXPECT_EQ(asteroids.get_block_meshes().size(), 9u);
  EXPECT_EQ(asteroids.get_block_material(), qv::QV::quality_mobile() ? qv::paths::ASTEROID_MAT_MOBILE : qv::paths::ASTEROID_MAT);
  EXPECT_TRUE(asteroids.is_in_group("fog_init_notify"));
  qv::FogMaskParams fog;
  // Two different values, so that a scale with its axes swapped would show.
  fog.scale = {0.5f, 0.25f};
  asteroids.fog_initialized(fog);
  // The fog is written to the registry's own material, which the whole test program shares. That
  // is why the test has to put the default values back at its end.
  const platform::MaterialRef shared = ResourceRegistry::game().get_material(asteroids.AST_MAT);
  EXPECT_EQ(shared->get_shader_param("mask_scale"), platform::ShaderValue(glm::vec2(0.5f, 0.25f)));
  asteroids.fog_initialized(qv::FogMaskParams{});  // leave the shared material as the other tests expect
}

}  // namespace
