#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/foundation/qv_types.h"
#include "platform/core/scene_registry.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

namespace qv {

// The game's resources by path ("models/props/Star/materials/Star_High",
// "models/props/Asteroids/Asteroid_03", "models/HexTile/HexTile"): the materials and meshes the
// board and the units are drawn with, all made in code. A look-up of a path that is not there is
// an error that names the path (a log line, and null).
//
// Materials handed out are the one shared instance of their path; whoever changes its own copy
// duplicates it first. Meshes are shared and never change.
class ResourceRegistry {
 public:
  // The registry of the game, filled with every built-in resource on first use.
  static ResourceRegistry& game();

  ResourceRegistry() = default;
  ResourceRegistry(const ResourceRegistry&) = delete;
  ResourceRegistry& operator=(const ResourceRegistry&) = delete;

  void add_material(std::string path, platform::MaterialRef material);
  void add_mesh(std::string path, std::shared_ptr<const platform::MeshData> mesh);

  bool has_material(std::string_view path) const;
  bool has_mesh(std::string_view path) const;
  platform::MaterialRef get_material(std::string_view path) const;
  platform::MaterialRef get_material(const ResourcePath& path) const { return get_material(path.path()); }
  std::shared_ptr<const platform::MeshData> get_mesh(std::string_view path) const;

  // The material of a unit type's path in a faction colour: a copy of the path's material, one
  // per path and colour, with "albedo_paint" in that colour. Null for an unknown path.
  platform::MaterialRef get_faction_material(std::string_view path, int playerColor);

  // Every built-in material and mesh; the board's scenes go into `scenes`.
  void add_builtins();
  static void register_scenes(platform::SceneRegistry& scenes);

 private:
  std::map<std::string, platform::MaterialRef, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<const platform::MeshData>, std::less<>> meshes_;
  std::map<std::pair<std::string, int>, platform::MaterialRef> factionMaterials_;
};

// Paths of the board's resources.
namespace paths {
inline constexpr const char* HEX_TILE = "models/HexTile/HexTile";
inline constexpr const char* HEX_TILE_MESH = "models/HexTile/HexTile/mesh";
inline constexpr const char* GRID_MAT = "models/HexTile/HexTileMat";
inline constexpr const char* MESH_BLOCK = "models/shape/MeshBlock";
inline constexpr const char* ASTEROID_MAT = "models/props/Asteroids/AsteroidMat";
inline constexpr const char* ASTEROID_MAT_MOBILE = "models/props/Asteroids/AsteroidMat_Mobile";
inline constexpr const char* STAR_SCENE = "models/props/Star/Star";
inline constexpr const char* STAR_MESH = "models/props/Star/Star/mesh";
inline constexpr const char* STAR_LOW = "models/props/Star/materials/Star_Low";
inline constexpr const char* STAR_MED = "models/props/Star/materials/Star_Med";
inline constexpr const char* STAR_HIGH = "models/props/Star/materials/Star_High";
inline constexpr const char* STAR_HIGH_MOBILE = "models/props/Star/materials/Star_High_Mobile";
inline constexpr const char* STAR_XHIGH = "models/props/Star/materials/Star_XHigh";
inline constexpr const char* STAR_GLOW = "models/props/Star/materials/StarGlow";
inline constexpr const char* TERRITORY_BOUNDARY = "models/shape/cyclic curve/TerritoryBoundary";
inline constexpr const char* TERRITORY_MAT = "models/shape/cyclic curve/TerritoryBoundaryMat";
inline constexpr const char* DEBRIS_FIELD = "models/props/DebrisField/DebrisField";
inline constexpr const char* DEBRIS_MESH = "models/props/DebrisField/DebrisField/mesh";
inline constexpr const char* DEBRIS_MAT = "models/props/DebrisField/DebrisFieldMat";
inline constexpr const char* HOVER_MAT = "models/HexTile/HexHoverMat";
inline constexpr const char* SELECT_MAT = "models/HexTile/HexSelectMat";
inline constexpr const char* MARKER_MESH = "models/HexTile/HexMarker/mesh";
inline constexpr const char* RANGE_INDICATOR_MAT = "materials/range_indicator";
inline constexpr const char* MOVE_INDICATOR_MAT = "materials/move_indicator";
inline constexpr const char* CLOUD_LOW = "materials/fx/cloud/Cloud_Low";
inline constexpr const char* CLOUD_MED = "materials/fx/cloud/Cloud_Med";
inline constexpr const char* CLOUD_HIGH = "materials/fx/cloud/Cloud_High";
inline constexpr const char* CLOUD_XHIGH = "materials/fx/cloud/Cloud_XHigh";
// "models/props/Asteroids/Asteroid_01" .. "_09" (scenes) and their meshes, "<scene>/mesh".
std::string asteroid(int index);
std::string asteroid_mesh(int index);
}  // namespace paths

}  // namespace qv
