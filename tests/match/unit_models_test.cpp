// The unit models built in code: the nodes the units and their animations look for, hulls sized
// to a tile whose triangles rays can strike, and weapon spawns with their muzzles.

#include "game/match/unit_models.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include "game/foundation/qv.h"
#include "game/match/spatial.h"
#include "game/match/unit.h"
#include "platform/math/ray_mesh.h"

namespace {

using qv::QV;

TEST(UnitModelsTest, EveryShipTypeHasAHullATileLongThatRaysStrike) {
  std::set<std::tuple<int, int, int>> silhouettes;
  for (int type = QV::UNIT_COMMAND_STATION; type <= QV::UNIT_CARGOSHIP; ++type) {
    auto unit = qv::make_unit(type);
    ASSERT_TRUE(unit) << type;
    EXPECT_EQ(unit->type, type);
    auto* geom = unit->get_node_as<qv::MeshInstance>(unit->geomPath);
    ASSERT_TRUE(geom && geom->mesh) << type;
    EXPECT_EQ(geom->mesh, qv::unit_mesh(type));
    const auto faces = geom->mesh->get_faces();
    ASSERT_GE(faces.size(), 3u * 12u) << type;
    ASSERT_EQ(faces.size() % 3, 0u);
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const glm::vec3& p : faces) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    const glm::vec3 size = high - low;
    EXPECT_LE(std::max(size.x, size.z), static_cast<float>(QV::TILE_WIDTH)) << type;
    EXPECT_GE(std::max(size.x, size.z), 0.4f * static_cast<float>(QV::TILE_WIDTH)) << type;
    silhouettes.insert({static_cast<int>(size.x * 10), static_cast<int>(size.y * 10), static_cast<int>(size.z * 10)});
    // Straight down onto the middle of the hull, and in from the front along the face vector.
    EXPECT_TRUE(platform::intersect_segment(faces, glm::mat4(1.0f), {0, 50, 0}, {0, -50, 0})) << type;
    const glm::vec3 mid = (low + high) * 0.5f;
    EXPECT_TRUE(platform::intersect_segment(faces, glm::mat4(1.0f), {mid.x, mid.y, 60.0f}, {mid.x, mid.y, -60.0f}))
        << type;
  }
  EXPECT_EQ(silhouettes.size(), 6u);
  EXPECT_FALSE(qv::make_unit(QV::UNIT_MPA));
  EXPECT_FALSE(qv::unit_mesh(QV::UNIT_MPA));
}

TEST(UnitModelsTest, AnimatedPartsAndWeaponSpawnsAreWhereTheAttacksLook) {
  auto thananos = qv::make_unit(QV::UNIT_THANANOS);
  ASSERT_GT(thananos->get_child_count(), 0);
  EXPECT_EQ(thananos->get_child(0)->get_name(), "Model");
  EXPECT_TRUE(thananos->get_node_as<qv::MeshInstance>("Model/Geometry"));

  auto aurora = qv::make_unit(QV::UNIT_AURORA);
  for (const char* part : {"Geometry/Root", "Geometry/Root/Front_Gun/Barrel", "Geometry/Root/Rear_Gun/Barrel"})
    EXPECT_TRUE(aurora->get_node_as<qv::Spatial>(part)) << part;
  auto guns = qv::make_spatial_scene(aurora->attackWeaponSpawn);
  ASSERT_TRUE(guns);
  ASSERT_GE(guns->get_child_count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_GT(guns->get_child(i)->get_child_count(), 0);
  EXPECT_GE(aurora->numberOfAttackShots, 2);

  for (int type = QV::UNIT_COMMAND_STATION; type <= QV::UNIT_CARGOSHIP; ++type) {
    auto unit = qv::make_unit(type);
    for (const std::string& scene : {unit->attackWeaponSpawn, unit->counterAttackWeaponSpawn}) {
      if (scene.empty()) continue;
      auto spawn = qv::make_spatial_scene(scene);
      ASSERT_TRUE(spawn) << scene;
      EXPECT_GT(spawn->get_child_count(), 0) << scene;
    }
    // Every type but the cargo ship strikes; only those with a counter-attack strike back.
    EXPECT_EQ(static_cast<bool>(unit->attackAnimation), type != QV::UNIT_CARGOSHIP) << type;
  }
  EXPECT_FALSE(qv::make_spatial_scene("models/none"));
}

}  // namespace
