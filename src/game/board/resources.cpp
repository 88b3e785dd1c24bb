/*
 * Builds the game's meshes and materials in code and keeps them under path strings, so that users
 * ask by path. The first call of game() creates the one shared registry and fills it through
 * add_builtins; later calls return the same object. Lookups hand out shared objects, and
 * get_faction_material adds a cache of copies tinted by player colour. The scene factories from
 * register_scenes draw on the same registry at the time a scene is made, so registering them
 * fetches nothing yet.
 */
#include "game/board/resources.h"

#include "game/board/fx/effect_scenes.h"

#include <cstdio>
#include <utility>

#include "game/board/board_meshes.h"
#include "game/board/cyclic_curve.h"
#include "game/board/debris_field.h"
#include "game/generation/mesh_block.h"
#include "game/foundation/qv.h"
#include "game/match/spatial.h"
#include "platform/io/log.h"

namespace qv {

namespace paths {

// Indices count from 0 and names from 1 with two digits: index 0 gives "Asteroid_01" and index 8
// gives "Asteroid_09".
std::string asteroid(int index) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "models/props/Asteroids/Asteroid_%02d", index + 1);
  return buffer;
}

// Extends the scene's path, so one index leads to both the scene and its mesh.
std::string asteroid_mesh(int index) { return asteroid(index) + "/mesh"; }

}  // namespace paths

namespace {

using platform::BlendMode;
using PColor = platform::Color;
using platform::CullMode;
using platform::Material;
using platform::MaterialRef;

// Bounds both the loop that adds the meshes and the one that registers the scenes; the two must
// agree, or a scene would ask for a mesh that was never added.
constexpr int ASTEROID_MODELS = 9;

// The unit materials by the path the factions name them with.
constexpr const char* UNIT_MATERIALS[] = {
    "models/units/CommandStation/CommandStationMat", "models/units/NightHawk/NightHawkMat",
    "models/units/Gaumond/GaumondMat",                "models/units/Thananos/ThananosMat",
    "models/units/AuroraClassBattleship/AuroraClassBattleshipMat", "models/units/CargoShip/CargoShipMat",
};

// Makes a new object per call, so parameters set on the result touch no other material.
MaterialRef material(const char* shader) { return std::make_shared<Material>(shader); }

MaterialRef star_material(int octaves, bool animatedDetail) {
  MaterialRef m = material("star");
  m->set_shader_param("octaves", octaves);
  // The flag does no more here than choose the brightness; the detail itself comes from the
  // octaves.
  m->set_shader_param("brightness", animatedDetail ? 1.3f : 1.2f);
  return m;
}

// The nebula under the board: light added to the space behind everything else. Its noise layers
// (octaves), the swirl of the image lookup by the noise (warp, in image pixels) and whether the
// noise moves with "time" grow with the quality.
MaterialRef cloud_material(int octaves, float warp, bool animated) {
  MaterialRef m = material("cloud");
  m->set_shader_param("octaves", octaves);
  m->set_shader_param("warp", warp);
  m->set_shader_param("animated", animated ? 1 : 0);
  m->blend = BlendMode::ADDITIVE;
  // Without depth writes the cloud cannot hide what is drawn after it. Its priority of -2 lies
  // below the grid's -1 and the territory outlines' 1.
  m->depthWrite = false;
  m->cull = CullMode::NONE;
  m->renderPriority = -2;
  return m;
}

MaterialRef unit_material(bool mobile, bool ghost, float paint) {
  MaterialRef m = material("lit");
  m->set_shader_param("albedo", PColor{0.62f, 0.64f, 0.68f, 1.0f});
  m->set_shader_param("paint", paint);
  // The lighter variant drops the rim light entirely and lowers the highlight from 0.35 to 0.1;
  // the colour and paint amount stay the same.
  m->set_shader_param("rim", mobile ? 0.0f : 0.6f);
  m->set_shader_param("specular", mobile ? 0.1f : 0.35f);
  // Ghosts blend with what lies behind them and leave the depth buffer alone. Solid units keep the
  // blending and depth defaults of the material.
  if (ghost) {
    m->set_shader_param("is_ghost", 1.0f);
    m->blend = BlendMode::ALPHA;
    m->depthWrite = false;
  }
  return m;
}

}  // namespace

ResourceRegistry& ResourceRegistry::game() {
  static ResourceRegistry registry;
  // The initialiser of a local static runs once, even with several threads arriving together, and
  // the comma expression uses that to fill the registry before it is first returned. Code called
  // from add_builtins must not call game(), since it would re-enter this unfinished
  // initialisation; it has to work on the registry it is given.
  static const bool filled = (registry.add_builtins(), true);
  (void)filled;
  return registry;
}

void ResourceRegistry::add_material(std::string path, platform::MaterialRef m) {
  // An existing path is overwritten. Holders of the old material keep it, and so do the tinted
  // copies already made from it.
  materials_[std::move(path)] = std::move(m);
}

void ResourceRegistry::add_mesh(std::string path, std::shared_ptr<const platform::MeshData> mesh) {
  meshes_[std::move(path)] = std::move(mesh);
}

// Tests for a path without the log line that get_material writes on a miss.
bool ResourceRegistry::has_material(std::string_view path) const { return materials_.find(path) != materials_.end(); }
bool ResourceRegistry::has_mesh(std::string_view path) const { return meshes_.find(path) != meshes_.end(); }

// The result is the stored object itself, not a copy: a parameter set on it shows for all its
// users, so duplicate it before changing it.
platform::MaterialRef ResourceRegistry::get_material(std::string_view path) const {
  if (const auto it = materials_.find(path); it != materials_.end()) return it->second;
  // The length is passed along because a string view need not end in a zero byte.
  platform::log_format("Resource not found: material \"%.*s\"", static_cast<int>(path.size()), path.data());
  return nullptr;
}

std::shared_ptr<const platform::MeshData> ResourceRegistry::get_mesh(std::string_view path) const {
  if (const auto it = meshes_.find(path); it != meshes_.end()) return it->second;
  platform::log_format("Resource not found: mesh \"%.*s\"", static_cast<int>(path.size()), path.data());
  return nullptr;
}

platform::MaterialRef ResourceRegistry::get_faction_material(std::string_view path, int playerColor) {
  // The key joins path and colour, so players of the same colour share one copy per material.
  const auto key = std::make_pair(std::string(path), playerColor);
  if (const auto it = factionMaterials_.find(key); it != factionMaterials_.end()) return it->second;
  const platform::MaterialRef base = get_material(path);
  // A miss is not cached, so a material added later is found, and until then the failed lookup is
  // logged again on further calls.
  if (!base) return nullptr;
  // The tint goes on a copy; set on the base, it would recolour the units of all players.
  platform::MaterialRef copy = base->duplicate();
  const qv::Color c = QV::get_player_color(playerColor);
  copy->set_shader_param("albedo_paint", c);
  factionMaterials_.emplace(key, copy);
  return copy;
}

void ResourceRegistry::add_builtins() {
  add_fx_materials(*this);
  // The grid and the tile markers.
  add_mesh(paths::HEX_TILE_MESH, make_hex_ring(8.0f, 7.3f));
  // The marker's two sizes lie 1.4 apart against the grid's 0.7, which makes a broader band than
  // the outline below it.
  add_mesh(paths::MARKER_MESH, make_hex_ring(7.6f, 6.2f));
  MaterialRef grid = material("grid");
  grid->set_shader_param("albedo", PColor{0.45f, 0.72f, 1.0f, 0.32f});
  grid->blend = BlendMode::ALPHA;
  grid->depthWrite = false;
  grid->cull = CullMode::NONE;
  // Puts the grid between the clouds at -2 and the indicators at 1.
  grid->renderPriority = -1;
  add_material(paths::GRID_MAT, grid);
  MaterialRef hover = material("unlit");
  hover->set_shader_param("albedo", PColor{1.0f, 1.0f, 1.0f, 0.55f});
  hover->blend = BlendMode::ALPHA;
  hover->depthWrite = false;
  hover->cull = CullMode::NONE;
  add_material(paths::HOVER_MAT, hover);
  // Duplicated after the blend, depth and cull settings are in place, so just the colour has to
  // change. Sharing the pointer instead would recolour the hover marker too.
  MaterialRef select = hover->duplicate();
  select->set_shader_param("albedo", PColor{1.0f, 0.85f, 0.2f, 0.85f});
  add_material(paths::SELECT_MAT, select);
  // The action indicators: each indicator works on its own copy.
  for (const auto& [path, shader] : {std::pair{paths::RANGE_INDICATOR_MAT, "range_indicator"},
                                     std::pair{paths::MOVE_INDICATOR_MAT, "move_indicator"}}) {
    MaterialRef indicator = material(shader);
    indicator->blend = BlendMode::ALPHA;
    indicator->depthWrite = false;
    indicator->cull = CullMode::NONE;
    // Same priority as the territory outlines and above the grid.
    indicator->renderPriority = 1;
    add_material(path, indicator);
  }

  // Asteroids: nine models and one material (flat shaded by their normals).
  for (int i = 0; i < ASTEROID_MODELS; ++i) add_mesh(paths::asteroid_mesh(i), make_asteroid(i));
  MaterialRef rock = material("lit");
  rock->set_shader_param("albedo", PColor{1.0f, 1.0f, 1.0f, 1.0f});
  rock->set_shader_param("specular", 0.08f);
  add_material(paths::ASTEROID_MAT, rock);
  // Takes over the rock's white albedo; the lighter version differs by having no highlight.
  MaterialRef lightRock = rock->duplicate();
  lightRock->set_shader_param("specular", 0.0f);
  add_material(paths::ASTEROID_MAT_MOBILE, lightRock);

  // Stars: a sphere, its materials by quality, and the glow.
  add_mesh(paths::STAR_MESH, make_sphere(2));
  // The low quality has one octave and the lower brightness of 1.2; the others use 1.3. The mobile
  // version of high has three octaves, between medium's two and high's four.
  add_material(paths::STAR_LOW, star_material(1, false));
  add_material(paths::STAR_MED, star_material(2, true));
  add_material(paths::STAR_HIGH, star_material(4, true));
  add_material(paths::STAR_HIGH_MOBILE, star_material(3, true));
  add_material(paths::STAR_XHIGH, star_material(5, true));
  MaterialRef glow = material("glow");
  glow->blend = BlendMode::ADDITIVE;
  glow->depthWrite = false;
  glow->cull = CullMode::NONE;
  add_material(paths::STAR_GLOW, glow);

  // The dust clouds, by cloud quality.
  add_material(paths::CLOUD_LOW, cloud_material(1, 0.0f, false));
  // Medium adds the swirl but stands still; movement begins with high. Low has neither, with one
  // octave and a warp of 0.
  add_material(paths::CLOUD_MED, cloud_material(2, 3.0f, false));
  add_material(paths::CLOUD_HIGH, cloud_material(3, 4.0f, true));
  add_material(paths::CLOUD_XHIGH, cloud_material(4, 5.0f, true));

  // Territory outlines: a soft ribbon drawn over the board, tinted per faction.
  MaterialRef territory = material("territory");
  // Shares the settings of the action indicators: see-through, visible from both sides and without
  // depth writes, so overlapping ribbons do not cut each other out.
  territory->blend = BlendMode::ALPHA;
  territory->depthWrite = false;
  territory->cull = CullMode::NONE;
  territory->renderPriority = 1;
  add_material(paths::TERRITORY_MAT, territory);

  // The debris field: wreckage lit like the asteroids, a little darker.
  add_mesh(paths::DEBRIS_MESH, DebrisField::make_mesh());
  MaterialRef debris = material("lit");
  debris->set_shader_param("albedo", PColor{0.8f, 0.78f, 0.76f, 1.0f});
  debris->set_shader_param("specular", 0.15f);
  add_material(paths::DEBRIS_MAT, debris);

  // Units: per type the full and the lighter material, each with its ghost.
  for (const char* base : UNIT_MATERIALS) {
    for (const bool mobile : {false, true}) {
      // The suffix order is part of the key: "_Mobile" comes before "_Ghost". GaumondMat thus
      // yields GaumondMat, GaumondMat_Ghost, GaumondMat_Mobile and GaumondMat_Mobile_Ghost, and
      // the six base paths give 24 materials.
      const std::string path = std::string(base) + (mobile ? "_Mobile" : "");
      add_material(path, unit_material(mobile, false, 0.3f));
      add_material(path + "_Ghost", unit_material(mobile, true, 0.3f));
    }
  }
}

void ResourceRegistry::register_scenes(platform::SceneRegistry& scenes) {
  scenes.add(paths::HEX_TILE, [] {
    auto root = std::make_unique<Spatial>("HexTile");
    auto* mesh = root->add_child(std::make_unique<MeshInstance>("HexTileMesh"));
    // The mesh is fetched as a shared object while the material is given by its path, so many
    // tiles use one copy of the geometry.
    mesh->mesh = ResourceRegistry::game().get_mesh(paths::HEX_TILE_MESH);
    mesh->material = paths::GRID_MAT;
    return root;
  });
  scenes.add(paths::MESH_BLOCK, [] { return std::make_unique<MeshBlock>(); });
  scenes.add(paths::TERRITORY_BOUNDARY, [] {
    auto boundary = std::make_unique<CyclicCurve>();
    // Boundaries start out with the same stored material object, not with copies of it.
    boundary->material = ResourceRegistry::game().get_material(paths::TERRITORY_MAT);
    return boundary;
  });
  scenes.add(paths::DEBRIS_FIELD, [] { return std::make_unique<DebrisField>(); });
  for (int i = 0; i < ASTEROID_MODELS; ++i) {
    // The index is captured by value because the factory runs long after the loop variable is
    // gone.
    scenes.add(paths::asteroid(i), [i] {
      auto root = std::make_unique<Spatial>("Asteroid");
      auto* mesh = root->add_child(std::make_unique<MeshInstance>("AsteroidMesh"));
      mesh->mesh = ResourceRegistry::game().get_mesh(paths::asteroid_mesh(i));
      mesh->material = paths::ASTEROID_MAT;
      return root;
    });
  }
}

}  // namespace qv
